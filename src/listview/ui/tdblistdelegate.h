#pragma once

#include <QHash>
#include <QStyledItemDelegate>

#include <array>
#include <functional>

class TDBListView;

// Paints one cell of the list: background by selection and focus, the grid, then the owner's
// paint hook, then the text on one line with an ellipsis.
class TDBListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static inline const QColor GridColor{0xC8, 0xD0, 0xD4};
    static inline const QColor SelectedText{0xFE, 0xFE, 0xFE};
    static inline const QColor UnfocusedSelection{0xAA, 0xAA, 0xAA};

    explicit TDBListDelegate(TDBListView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A clipped cell shows its whole text as a tooltip; a cell that fits shows none.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The whole text of a cell whose text does not fit its width; empty when it fits.
    QString clippedText(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    static QColor gridColor(const QPalette& palette);
    struct CellColors
    {
        QColor background;
        QColor text;
    };
    // A row's colours: the list's own, or the selection's (the highlight while the list has the focus,
    // grey otherwise). Selected text is near-white where that reads, black where it does not.
    static CellColors RowColors(const QPalette& palette, bool selected, bool focused);
    // Where a cell's text goes: 3 pixels in from the left, clear of the grid lines.
    static QRect TextRect(const QRect& cell, bool right);

    // Marks, in the cells of one data column, where the texts given stand (letter case ignored): the
    // search's words in the task descriptions, on a light background (underlined in a selected row).
    // texts is asked once a paint.
    void markTexts(const QString& column, std::function<QStringList()> texts);
    // The texts marked in the paint under way (or the last one).
    QStringList markedTexts() const;
    static QColor MarkColor(const QPalette& palette);

private:
    // True when the text certainly fits the width, told without laying it out: texts of printable
    // ASCII are summed from a table of character widths kept for the font.
    bool fitsWithoutEliding(const QString& text, int width, const QFont& font) const;

    // The text cut to the width with an ellipsis. A repaint draws the same cells again (every change of a
    // row repaints the rows shown), so each text is cut once for its width and font and kept.
    QString elided(const QString& text, int width, const QStyleOptionViewItem& option) const;

    // Fills the places of the marked texts in the text as shown (underlines them in a selected row).
    void paintMarks(QPainter& painter, const QStyleOptionViewItem& option, const QRect& textRect, const QString& shown,
                    bool selected) const;

    TDBListView* m_view;
    QString m_markColumn;
    std::function<QStringList()> m_markTexts;
    mutable QStringList m_marks;
    mutable quint64 m_marksPaint = 0;
    mutable QFont m_advanceFont;
    mutable std::array<qreal, 128> m_advance{};
    mutable bool m_haveAdvances = false;
    mutable QHash<std::pair<QString, int>, QString> m_elided;
    mutable QFont m_elidedFont;
    mutable int m_elidedDpi = 0;
};
