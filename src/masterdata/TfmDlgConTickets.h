#pragma once
// The ticket monitor: every ticket of the company grouped by status, read again every minute.
#include <QWidget>

class QLabel;
class QTimer;
class QTreeWidget;

namespace velmar {

class TDM;

class TfmDlgConTickets : public QWidget {
    Q_OBJECT
public:
    explicit TfmDlgConTickets(TDM &tdm, QWidget *padre = nullptr);

    QTreeWidget *tvTickets;
    QLabel *lbTotal;
    QTimer *tmRefrescar;

    void Refrescar();
    // The ticket of the current row; 0 on a group row or none.
    int ticketActual() const;
    void VerHistorialClick();
    void CambiarEstatusClick();

private:
    TDM &tdm_;
};

} // namespace velmar
