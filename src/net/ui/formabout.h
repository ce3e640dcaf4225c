#pragma once

#include <QDialog>

// The About box: product title, version text and the "check for updates" link, which opens the
// update window directly. It frees itself when closed.
class TFormAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TFormAbout(const QString& productKey, QWidget* parent = nullptr);

    void checkForUpdatesClick();
};
