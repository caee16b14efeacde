// Label3: a label for a series text of any length, in a box of fixed size.
//
// The text is held once: a series is shared with the calculation that made
// it, never copied, and never converted to UTF-16 as a whole. Only the lines
// that fall within the box are laid out, so a series of hundreds of megabytes
// paints like a short one. Lines start at the top left corner and break at
// blanks; a word wider than the box keeps a line of its own, cut at the right
// edge. Tabs are expanded. Whatever falls outside the box is cut off at its
// edges, without an ellipsis.
//
// Screen readers are given, as the label's accessible name, what the box
// shows: the whole text when it shows all of it, else the lines it shows and
// the full length, so that a reader never asks for a copy of 100 MB:
//
//   "2.50^1 + 2.50^2 + 2.50^3"            -> the same
//   "1.00^1 + 1.00^2 + ... + 1.00^10000000" (149 MB)
//        -> "1.00^1 + 1.00^2 + ... + 1.00^NN … (148888894 caracteres en total)",
//           the lines the box shows joined by blanks, then the full length
//
// Telling a screen reader that the text changed can fail (memory running
// out while it asks for the name); the label keeps its new text all the
// same, and nothing is reported: the calculation itself succeeded.
//
//   "2.50^1 + 2.50^2 + 2.50^3" in 529 x 40 -> one line, the whole text
//   "1.00^1 + 1.00^2 + ... + 1.00^100000"   -> the lines the box can hold
//                                              (the last one partly), the
//                                              rest not laid out at all
#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>
#include <string_view>

namespace serie {
class SeriesText;
}

namespace serie::window {

class SeriesLabel : public QWidget {
    Q_OBJECT

public:
    explicit SeriesLabel(QWidget* parent = nullptr);
    ~SeriesLabel() override;

    // Shares the block; nothing is copied.
    void setSeries(std::shared_ptr<const serie::SeriesText> series);
    // Keeps a UTF-8 copy of a short text, such as the form's "...".
    void setText(const QString& text);

    // The whole text as held, in UTF-8.
    std::string_view text() const noexcept;
    // The same, shared: what the label's copy hands to the clipboard.
    std::shared_ptr<const serie::SeriesText> series() const noexcept { return text_; }
    // The lines that fall within the box, top to bottom, as they are painted.
    QStringList visibleLines() const;
    // The accessible name, as above.
    QString accessibleText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void textChanged();
    QStringList linesShown(bool* wholeText) const;
    std::size_t characterCount() const;

    std::shared_ptr<const serie::SeriesText> text_;
    // Counted when a screen reader first asks, once per text.
    mutable std::size_t characterCount_ = 0;
    mutable bool characterCountKnown_ = false;
};

} // namespace serie::window
