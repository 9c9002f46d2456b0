#pragma once
// The free-text customer search of the service tickets: any part of the name.
#include "BusquedaClientes.h"

#include <QDialog>
#include <optional>

class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace velmar {

class ListaPaginada;
class TDM;

class TfmDlgBusquedaCli : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgBusquedaCli(TDM &tdm, QWidget *padre = nullptr);

    // Puts the text into the box, searches and shows the dialog modally.
    int Buscar(const QString &Texto);
    // The protocol in one call: the dialog owned by `padre`, searched with `texto`, freed; the
    // accepted row, or nothing.
    static std::optional<FilaCliente> elegir(TDM &tdm, QWidget *padre, const QString &texto);
    void sbBuscarClick();

    // True when closed with "Aceptar" (or Enter or a double-click in a grid with rows).
    bool Aceptado = false;
    // The current row; empty values when the list has none.
    FilaCliente filaActual() const;

    QLineEdit *txtBuscar;
    QToolButton *sbBuscar;
    QTableView *gridBuscar;
    QPushButton *bAceptar, *bCancelar;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void aceptar();
    TDM &tdm_;
    ListaPaginada *lista_;
};

} // namespace velmar
