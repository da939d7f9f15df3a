#pragma once

#include <QAccessibleTextInterface>
#include <QPoint>
#include <QRect>
#include <QString>

namespace led {

// The part of an accessible text that a read-only control without a cursor answers the same
// way: the cursor stays at the start, nothing is or can be selected, no character has a place
// of its own and no text has attributes. A control adds text() and characterCount(), and the
// boundaries it knows better than Qt's defaults.
class ReadOnlyAccessibleText : public QAccessibleTextInterface {
public:
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }
};

}  // namespace led
