#include "window/form_keyboard.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QWidget>

namespace serie::window {

namespace {

// The letter after a single "&"; "&&" is an ampersand that is drawn.
QChar mnemonicOf(const QString& caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] != u'&')
            return caption[i + 1];
        ++i;
    }
    return {};
}

QChar typedCharacter(const QKeyEvent& key)
{
    if (!key.text().isEmpty())
        return key.text().front();
    // Some input methods give no text while Alt is held; the key code of a
    // letter is its capital.
    if (key.key() >= Qt::Key_Space && key.key() <= Qt::Key_ydiaeresis)
        return QChar(key.key());
    return {};
}

bool isCommandCharacter(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (modifiers & Qt::AltModifier) && !(modifiers & (Qt::ControlModifier | Qt::MetaModifier))
        && !key.text().isEmpty() && key.text().front().isPrint();
}

bool isArrowWithAlt(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return (key.modifiers() & Qt::AltModifier) != 0;
    default:
        return false;
    }
}

bool canBePressed(const QAbstractButton* button)
{
    return button != nullptr && button->isVisible() && button->isEnabled();
}

} // namespace

FormKeyboard::FormKeyboard(QWidget* form)
    : QObject(form)
    , form_(form)
{
    form->installEventFilter(this);
    for (QWidget* control : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        control->installEventFilter(this);
}

bool FormKeyboard::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // A button moves the focus by any arrow key, whatever the modifiers.
    if (type == QEvent::KeyPress && isArrowWithAlt(*key)
        && qobject_cast<QAbstractButton*>(watched) != nullptr) {
        key->accept();
        return true;
    }
    QAbstractButton* button = buttonFor(watched, *key);
    if (button == nullptr) {
        // Alt with a letter is a command key, never typing: one that no
        // button takes is dropped rather than inserted into an edit box.
        if (type == QEvent::KeyPress && isCommandCharacter(*key)) {
            key->accept();
            return true;
        }
        return false;
    }
    // Claiming the override keeps Qt's own Alt+letter shortcut, which moves
    // the focus and clicks later, from taking the key; it then comes back as
    // the key press.
    key->accept();
    if (type == QEvent::KeyPress)
        button->click();
    return true;
}

QAbstractButton* FormKeyboard::buttonFor(QObject* watched, const QKeyEvent& key) const
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    auto* focusedButton = qobject_cast<QAbstractButton*>(watched);

    if (key.key() == Qt::Key_Escape)
        return modifiers == Qt::NoModifier ? cancelButton() : nullptr;
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        return modifiers == Qt::NoModifier && canBePressed(focusedButton) ? focusedButton : nullptr;
    }
    if (modifiers & (Qt::ControlModifier | Qt::MetaModifier))
        return nullptr;
    if (!(modifiers & Qt::AltModifier) && focusedButton == nullptr)
        return nullptr;
    const QChar letter = typedCharacter(key);
    return letter.isNull() ? nullptr : buttonWithMnemonic(letter);
}

QAbstractButton* FormKeyboard::cancelButton() const
{
    for (auto* button : form_->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
        if (button->property("cancel").toBool())
            return canBePressed(button) ? button : nullptr;
    }
    return nullptr;
}

QAbstractButton* FormKeyboard::buttonWithMnemonic(QChar letter) const
{
    for (auto* button : form_->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
        const QChar mnemonic = mnemonicOf(button->text());
        if (!mnemonic.isNull() && mnemonic.toCaseFolded() == letter.toCaseFolded()
            && canBePressed(button))
            return button;
    }
    return nullptr;
}

} // namespace serie::window
