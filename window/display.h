#pragma once

#include <QTextEdit>

class QFocusEvent;
class QMouseEvent;

// The calculator's display: one line of expression, read-only to the user, written by the window.
// It shows a text with the alignment asked for, tells screen readers exactly what changed, draws
// itself at the window's scale, and asks for the primary selection's paste on a middle click.
class CalculatorDisplay : public QTextEdit {
    Q_OBJECT

  public:
    explicit CalculatorDisplay(QWidget* parent = nullptr);

    // Shows `text`: right-aligned with its end in view, or left-aligned with its beginning in view
    // when `align_left` is true. Only the end that differs from the text shown is replaced, and
    // screen readers are told just that, unless `whole` is true: then the whole text is, so that a
    // reader hears all of it.
    void show_text(const QString& text, bool align_left = false, bool whole = false);

    // Empties the display; screen readers hear the text removed.
    void clear_text();

    // Draws the display at `factor` (at most 1) times its built height, font and margins.
    void draw_at(double factor);

  signals:
    // A middle click, where the desktop pastes its primary selection.
    void middle_clicked();

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    // Replaces the text from `position` on, `removed`, by `inserted`, through `edit`, and tells
    // screen readers exactly that: the characters removed as text and those inserted. Qt's own
    // notices of the edit are held back: a text widget reports removed characters as spaces, and a
    // change of the paragraph's alignment as a removal and an insertion of the whole text.
    template <class Edit>
    void replace(int position, const QString& removed, const QString& inserted, Edit edit);
    // True for a middle button event taken as a paste request.
    bool is_paste_click(QMouseEvent* event) const;

    bool pastes_selection;  // the platform has a primary selection
    qreal built_document_margin;
};
