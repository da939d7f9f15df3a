#pragma once

#include <array>
#include <cstddef>

#include <QRgb>
#include <QtGlobal>

#include "panel/colors.h"

namespace led {

// The fill colours of all lamps of the 7 x 102 grid, addressed by row 1..7 (top to bottom)
// and column 1..102 (left to right). A plain value: copying it copies all 714 colours.
class LampColors {
public:
    static constexpr int Rows = 7;
    static constexpr int Columns = 102;
    static constexpr int Count = Rows * Columns;

    // Every lamp in the given colour; by default every lamp off.
    constexpr explicit LampColors(QRgb color = LampOffColor) { colors_.fill(color); }

    // True for an address inside the grid.
    static constexpr bool contains(int row, int column)
    {
        return row >= 1 && row <= Rows && column >= 1 && column <= Columns;
    }

    // The colour of lamp (row, column).
    // Requires: contains(row, column) (checked with Q_ASSERT).
    constexpr QRgb at(int row, int column) const { return colors_[index(row, column)]; }

    // Sets the colour of lamp (row, column).
    // Requires: contains(row, column) (checked with Q_ASSERT).
    constexpr void set(int row, int column, QRgb color) { colors_[index(row, column)] = color; }

    bool operator==(const LampColors&) const = default;

private:
    static constexpr std::size_t index(int row, int column)
    {
        Q_ASSERT(contains(row, column));
        return static_cast<std::size_t>((row - 1) * Columns + (column - 1));
    }

    std::array<QRgb, Count> colors_{};
};

}  // namespace led
