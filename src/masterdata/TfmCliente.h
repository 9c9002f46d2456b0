#pragma once
// "Cliente": the customers of the company, with their further contacts and delivery destinations,
// their own product catalogue, the taxpayer-number check against the registry and the two CSV
// imports.
#include "TfmContacto.h"

#include <optional>

class QComboBox;
class QPushButton;
class QTableView;
class QToolButton;

namespace velmar {

// The product search of the catalogue tab (modo 0 by code, 1 by name): the chosen product's code,
// or nothing.
std::optional<QString> buscarProductoParaCatalogo(TDM &tdm, QWidget *padre, int modo, const QString &texto);

class TfmCliente : public TfmContacto {
    Q_OBJECT
public:
    explicit TfmCliente(TDM &tdm, QWidget *padre = nullptr);

    // Leaving the taxpayer number while editing or adding checks it against the registry.
    void RNCExit();
    void dxCuentasPorCobrarClick();
    void dxImportarClientesClick();
    void dxHistorialClick();
    // "Factor de vta.": the customer's price factors, for a saved customer.
    void dxFactoresClick();

    // Destinations ("Otros Contactos / Destinos").
    void sbAgregarDestinoClick();
    void sbGrabarDestinoClick();
    void sbCancelarDestinoClick();
    void sbBorrarDestinoClick();
    // The product catalogue ("Catálogo de Productos").
    void txtIdProductoExit();
    void txtProductoNombreExit();
    void sbBuscarProductoClick(int modo);
    void bAgregarProductoClick();
    void bBorrarProductoClick();
    void bImportarProductosClick();

    QComboBox *cmbTipoCF;
    QAction *dxCuentasPorCobrar, *dxHistorial, *dxFactores, *dxImportarClientes;
    ConjuntoDatos *qrDestinos, *qrProductos;
    QTableView *gridDestinos, *gridProductos;
    QLineEdit *dxDestino;
    QPlainTextEdit *dxDestinoDatosBox;
    QToolButton *sbAgregarDestino, *sbGrabarDestino, *sbCancelarDestino, *sbBorrarDestino;
    QLineEdit *txtIdProducto, *txtProductoNombre, *txtIdProductoCliente, *txtProductoNombreCliente, *txtPrecio;
    QPushButton *bAgregarProducto, *bBorrarProducto, *bGrabarProducto, *bCancelarProducto, *bImportarProductos;

private:
    void armarDestinos(QFormLayout *forma);
    void armarCatalogo();
    void leerDetalle();
    void colorearDestinos();
    // Empties the catalogue's entry boxes, the price back to "0.00".
    void limpiarCatalogo();
    // Shows an import's failure: the question, then the error itself on Yes.
    void fallaDeImportacion(const QString &error);
    QString archivoCsv(const QString &filtro);
    QString idCliente() const;
    EnlaceDatos *dsDestinos_;
    QString clienteLeido_;
};

} // namespace velmar
