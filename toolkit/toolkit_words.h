#pragma once

namespace led {

// The texts the toolkit shows in the program's language, as UTF-8. The program hands them
// over once at start-up, before it makes a widget that shows one; the toolkit keeps the
// pointers, so the texts must live for the whole run (string literals do).
struct ToolkitWords {
    const char* closeCaption = "";      // the caption of a Close button without one of its own
    const char* retryCaption = "";      // the same for a Retry button
    const char* outOfMemoryTitle = "";  // the box that says a step needs more memory than there is
    const char* outOfMemoryText = "";
    const char* pasteFailedTitle = "";  // the box that says another program's text broke off
    const char* pasteFailedText = "";
};

// Replaces the texts in use.
void SetToolkitWords(const ToolkitWords& words);

// The texts in use. Requires: SetToolkitWords was called (checked with Q_ASSERT).
const ToolkitWords& UsedToolkitWords();

}  // namespace led
