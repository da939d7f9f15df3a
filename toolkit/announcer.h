#pragma once

#include <QString>
#include <QWidget>

namespace led {

// Tells a screen reader a result without moving the focus. Screen readers speak a change of
// a control's description only while that control has the focus, but they speak a
// notification when it appears: the announcer is a notification, without a look of its own,
// that is hidden, given the new words as its name and shown again for each announcement, so
// that every announcement is spoken once, also the same words twice in a row. It takes no
// focus, no mouse and paints nothing; the window that holds it owns it.
class Announcer : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(QWidget* window);

    // Announces the words; an empty text announces nothing.
    void announce(const QString& words);

    // The words of the last announcement, and how many there were, for tests.
    QString lastWords() const { return accessibleName(); }
    int count() const { return count_; }

protected:
    void paintEvent(QPaintEvent*) override {}

private:
    int count_ = 0;
};

}  // namespace led
