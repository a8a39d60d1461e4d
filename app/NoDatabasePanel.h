#pragma once

#include <QWidget>

// The panel that covers the tool tree and the option side while no project
// is open, reading "No database is open.".
class NoDatabasePanel : public QWidget
{
    Q_OBJECT
  public:
    explicit NoDatabasePanel(QWidget* parent = nullptr);

    static QString Text() { return QStringLiteral("No database is open."); }

  protected:
    void paintEvent(QPaintEvent* event) override;
};
