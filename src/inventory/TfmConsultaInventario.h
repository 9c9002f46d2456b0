#pragma once
// "Consultas de inventario": the stock of every active product per warehouse, found by whatever
// column stands first in the grid, with a basket of products handed to a new quotation, invoice
// or point-of-sale sale, and the daily movements of one product with drill-down to the documents.
#include "CajaGiro.h"
#include "ConsultaInventario.h"
#include "Dinero.h"
#include "ListaPaginada.h"

#include <QWidget>
#include <memory>
#include <vector>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QTableWidget;
class QTabWidget;
class QTreeView;

namespace velmar {

class TDM;

// The stock rows of the active products whose column `columna` (IdProducto, NombreDeCompra,
// NombreDeVenta or UPCCode) starts with `texto`, case and accents ignored, in that column's order:
// `condicion` completes the rows' base text, `orden` ends in their unique key.
struct FiltroExistencia {
    QString condicion;
    db::Parametros parametros;
    QString orden;
};
FiltroExistencia filtroExistencia(const db::Dialecto &dialecto, const QString &columna, const QString &texto);
// The SELECT of the grid's columns for `condicion`, with :IdCompania and, `conCliente`, :IdCliente
// (the customer whose fixed increment raises the price) still to bind; and its row count, which
// binds no customer.
QString selectExistencia(const db::Dialecto &dialecto, const QString &condicion, bool conCliente);
QString cuentaExistencia(const QString &condicion);
// The grid's columns, quantities in `formatoCantidades`.
std::vector<ColumnaLista> columnasExistencia(const QString &formatoCantidades);

// One basket row, its price in the company currency.
struct FilaCesta {
    QString IdProducto, ProductoNombre;
    int Cantidad = 1;
    Dinero Precio;
    bool ConFactor = false, FactorAsignado = false;
};

class TfmConsultaInventario : public QWidget {
    Q_OBJECT
public:
    explicit TfmConsultaInventario(TDM &tdm, QWidget *padre = nullptr);
    ~TfmConsultaInventario() override;

    // The grid's column standing first, by its caption.
    QString PrimeraColumna() const;
    // "Filtrar" (F5): the search text as a prefix of the first column; nothing for a first
    // column that does not filter.
    void Filtrar();
    void Refrescar();
    // Moves the current row to the first row in the grid whose value of the first column starts
    // with the text; false when none does or the column does not locate.
    bool Localizar(const QString &texto);
    void Equivalencias();
    void Clasificar();
    void Categorizar();
    void FactorDeExistencia();
    void TrasOrden();
    void Adicionar();
    void Remover();
    void FactorDeCesta();
    void Limpiar();
    // "Cotizar", "Fact." and "P.Vta.": the main window's action of the target.
    void Entregar(const QString &accion);
    void leerSeriales(bool leer);

    const std::vector<FilaCesta> &Cesta() const { return cesta_; }
    int FilaActual() const;

    // Stock page.
    QTabWidget *paginas;
    QLineEdit *txtBuscar, *cmbClienteCodigo, *cmbClienteNombre;
    QCheckBox *ckLeerSeriales;
    QTableView *gridExistencia;
    QTreeView *arbolExistencia;
    QLabel *lblProductos;
    QPlainTextEdit *txtDescripcion, *txtPeso;
    CajaGiro *txtCantidad;
    QTableWidget *gridBuscar2;
    QPushButton *btnFiltrar, *btnRefrescar, *btnEquivalencias, *btnClasificar, *btnCategorizar, *btnFactor,
        *btnTrasOrden, *btnLimpiarTemporal, *btnAdicionar, *btnRemover, *btnGrabar, *btnLimpiar, *btnCotizar,
        *btnFacturar, *btnPuntoDeVenta, *btnFactorCesta;
    // Movement page.
    QLineEdit *txtProductoCodigo, *txtProductoNombre;
    QDateEdit *dxDesde, *dxHasta;
    QTableView *gridMovimiento;
    QLabel *lblSumas;
    QPushButton *btnRefrescarMov, *btnEntradas, *btnSalidas, *btnCompras, *btnDevVend, *btnDevInve, *btnVentas;

    ListaPaginada *qrExistencia;
    ListaPaginada *qrMovimientos;

    void RefrescarMovimientos();
    void ProductoDeMovimiento();
    // The day's lines of the current movement row's product in documents `a` or `b` (-1 none).
    void Detalle(int a, int b);

protected:
    void showEvent(QShowEvent *evento) override;
    void customEvent(QEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    class Seleccion;

    void crearExistencia(QWidget *pagina);
    void crearMovimiento(QWidget *pagina);
    void abrir(const QString &condicion, const db::Parametros &extra, const QString &orden);
    void ponerPrimera(const QString &titulo);
    int columna(const QString &titulo) const;
    void filaCambiada();
    void ponerCuenta(int total);
    void mostrarCesta();
    void agrupar(int niveles);
    void buscarCliente(int modo);
    // The customer key the box names (the search's as handed), empty with a blank box.
    QString clienteDeLaCaja() const;
    Dinero aMonedaDeCompania(const QString &moneda, Dinero monto) const;

    TDM &tdm_;
    std::vector<FilaCesta> cesta_;
    std::shared_ptr<Seleccion> seleccion_;
    QStandardItemModel *grupos_;
    int agrupado_ = 0; // 0 none, 1 by class, 2 by class and category
    bool activada_ = false;
    // Openings so far: a footer count queued for an older one is dropped.
    int cuenta_ = 0;
    // The text and order last opened, for "Refrescar".
    QString condicion_, orden_, ordenColumna_;
    db::Parametros extra_;
};

} // namespace velmar
