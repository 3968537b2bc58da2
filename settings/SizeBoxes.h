// The width and height boxes of the resize and smooth-shrink dialogs, with
// their "アスペクト比を保つ" box: typing into one box while it is checked
// writes the other in the picture's proportion, and every change of either
// box asks the dialog's rule whether OK may be pressed.
#pragma once

#include <QObject>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRect;
class QWidget;

class SizeBoxes : public QObject {
    Q_OBJECT
public:
    // okAllowed(typedWidth, typedHeight, pictureWidth, pictureHeight).
    using OkRule = std::function<bool(int, int, int, int)>;

    SizeBoxes(QWidget* dialog, const QRect& widthRect, const QRect& heightRect, const QRect& keepAspectRect);

    // Fills the boxes with the opening size (height first, each write
    // counting as a change), checks the keep-aspect box and disables ok;
    // later changes enable it by rule.
    void open(int width, int height, QPushButton* ok, OkRule rule);
    // The two numbers as the framework's data exchange reads them on OK:
    // the height box first. A text that is no integer or lies outside 1 to
    // 30000 is refused with the framework's message and the focus goes to
    // its box; false then.
    bool read(int& width, int& height) const;

    QLineEdit* width() const { return width_; }
    QLineEdit* height() const { return height_; }

private:
    void changed(bool widthBox);

    QLineEdit* width_;
    QLineEdit* height_;
    QCheckBox* keepAspect_;
    QPushButton* ok_ = nullptr;
    OkRule rule_;
    bool syncing_ = false;
    int typedWidth_ = 0;
    int typedHeight_ = 0;
};
