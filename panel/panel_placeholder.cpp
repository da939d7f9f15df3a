// replaced by the lamp grid
