// The keys by which a form's buttons are pressed, where Qt's widgets do not
// press them by themselves:
//
//   Esc, no modifier, from any control   -> the button whose "cancel" property is true
//   Enter, no modifier, on a button      -> that button
//   a letter, neither Alt nor Ctrl, on a
//   button (either case)                 -> the button whose mnemonic the letter is
//   Alt+letter, Alt+Shift+letter, from
//   any control                          -> the button whose mnemonic the letter is
//
// A press is a click there and then: the focus stays where it is. Alt with a
// character that no button takes does nothing, not even in an edit box. Shift+Esc,
// Shift+Enter, Enter in an edit box and letters typed into an edit box go on
// to the control as usual. Only buttons that are visible and enabled can be
// pressed, and only the form's own ones (not those of a box it shows).
//
// The arrow keys move the focus from a button to the next or previous control
// only while Alt is not held:
//
//   Right on BtnCalc      -> the focus to BtnCancel (Qt's button does that)
//   Alt+Right on BtnCalc  -> nothing
//
// Tab needs no such care: Qt's widgets move the focus by Tab only while
// neither Alt nor Ctrl is held, and an edit box does nothing with Alt and an
// arrow key.
#pragma once

#include <QObject>

class QAbstractButton;
class QKeyEvent;
class QWidget;

namespace serie::window {

class FormKeyboard : public QObject {
    Q_OBJECT

public:
    // Watches the form and the controls it has now.
    explicit FormKeyboard(QWidget* form);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractButton* buttonFor(QObject* watched, const QKeyEvent& key) const;
    QAbstractButton* cancelButton() const;
    QAbstractButton* buttonWithMnemonic(QChar letter) const;

    QWidget* form_;
};

} // namespace serie::window
