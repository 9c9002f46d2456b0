#pragma once
// "Impresiones": how many copies of each document type the branch prints, and on which of the
// workstation's printer slots.
#include "CopiasDeImpresion.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace velmar {

class TDM;

class TfmDlgImpresiones : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgImpresiones(TDM &tdm, QWidget *parent = nullptr);
    void Mostrar();

    QLabel *lblSucursal;
    QTableWidget *gridDocumentos;
    QTableWidget *dxDBGrid2; // copies: "Copia", "Impresora", "Cantidad"
    QPushButton *sbAgregar;
    QPushButton *sbGrabar;
    QPushButton *sbCancelar;
    QPushButton *sbBorrar;
    QPushButton *bbOK;
    QPushButton *bbCancel;

    void sbAgregarClick();
    void sbGrabarClick();
    void sbCancelarClick();
    void sbBorrarClick();

    enum class Estado { Consulta, Edicion, Insercion };
    Estado estado() const { return estado_; }

protected:
    void showEvent(QShowEvent *evento) override;

private:
    int documentoActual() const;
    void cargarCopias();
    int agregarFila(const CopiaImpresion &copia);
    // Stores the row being edited or inserted; false (message shown) when the database refused.
    bool grabarPendiente();
    void actualizarBotones();
    void filaEditada(int fila);

    TDM &tdm_;
    CopiasDeImpresion copias_;
    std::vector<CopiaImpresion> filas_;
    Estado estado_ = Estado::Consulta;
    int filaPendiente_ = -1;
    bool cargando_ = false;
};

} // namespace velmar
