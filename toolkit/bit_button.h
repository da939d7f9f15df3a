#pragma once

#include <QPushButton>

namespace led {

// The stock kinds of a button with a glyph: Custom shows no glyph; the others show their
// own 18 x 18 glyph left of the caption.
enum class BitBtnKind { Custom, OK, All, Close, Retry };

// A push button of a kind: the kind's glyph (drawn for the screen's pixel ratio, greyed
// while the button is disabled) sits 4 pixels left of the caption, both centred together.
// A button without a caption of its own takes its kind's caption; a Close button closes
// its window when clicked. While it is the default button (QPushButton::isDefault, the one
// Enter clicks), a 1-pixel black frame runs round its outer edge and the button is drawn
// inside it, as classic Windows marks it; the style's own default look is not used.
class BitBtn : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(Kind kind READ qtKind WRITE setKind)
public:
    // The kinds again, for Qt's property system (a .ui file may set "kind").
    enum Kind { Custom, OK, All, Close, Retry };
    Q_ENUM(Kind)

    explicit BitBtn(QWidget* parent = nullptr);

    void setKind(BitBtnKind kind);
    void setKind(Kind kind) { setKind(static_cast<BitBtnKind>(kind)); }  // as a .ui file calls it
    BitBtnKind kind() const { return kind_; }

    // The caption a kind gives a button without one: for Close and Retry the caption of
    // UsedToolkitWords(), "" for Custom, OK and All.
    static QString KindCaption(BitBtnKind kind);

    // Size of a glyph in logical pixels.
    static constexpr int GlyphSize = 18;
    // Colour of the default button's frame.
    static constexpr QRgb DefaultFrameColor = 0xFF000000u;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind qtKind() const { return static_cast<Kind>(kind_); }
    void onClicked();

    BitBtnKind kind_ = BitBtnKind::Custom;
    bool captionFromKind_ = false;
};

}  // namespace led
