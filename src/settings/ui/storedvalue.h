#pragma once

#include <QObject>
#include <QString>

// A value the settings file keeps although no control shows it (a layout choice, a notice already
// given): it is found by its object name and read and written through the "text" and "checked"
// properties, as a control is.
class StoredValue : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool checked READ isChecked WRITE setChecked NOTIFY checkedChanged)

public:
    StoredValue(const QString& name, QObject* parent) : QObject(parent) { setObjectName(name); }

    QString text() const { return m_text; }
    void setText(const QString& text)
    {
        if (text != m_text) {
            m_text = text;
            emit textChanged();
        }
    }
    bool isChecked() const { return m_checked; }
    void setChecked(bool checked)
    {
        if (checked != m_checked) {
            m_checked = checked;
            emit checkedChanged();
        }
    }

signals:
    void textChanged();
    void checkedChanged();

private:
    QString m_text;
    bool m_checked = false;
};
