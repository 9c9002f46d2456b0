/*
 * Compares the electricity use of a customer's present appliances with that of proposed
 * replacements, and turns the result into lines of the sales document. Study rows live in
 * qrConsumo, tied to one document by the ids given to Mostrar; each save of a row recomputes its
 * kWh on both sides. Calculating first replaces the document's lines with the replacement
 * products, then totals the document, and only then works out consumption, charges and payback
 * with the chosen tariff. The results are stored in the document's header, from which the labels
 * are filled.
 */
#include "TfmDlgConsumoElectrico.h"

#include "Dialogos.h"
#include "Formato.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TfmDlgBuscarProducto.h"
#include "TfmDlgTarifa.h"
#include "TfmDocumentoVenta.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace velmar {

namespace {

using T = Campo::Tipo;

// Columns of the study row that name each side: code, name, watts and kWh.
struct LadoDelDialogo {
    const char *codigo, *nombre, *potencia, *total;
};
// Both sides go through the same code for grid setup, product lookup and kWh, which takes its
// column names from one of these two constants. The names must match the fields declared for
// qrConsumo.
const LadoDelDialogo actual{"IdProductoActual", "ProductoNombreActual", "PotenciaActual", "TotalPotenciaActual"};
const LadoDelDialogo reemplazo{"IdProductoReemplazo", "ProductoNombreReemplazo", "PotenciaReemplazo",
                               "TotalPotenciaReemplazo"};

Dinero dineroDe(const ConjuntoDatos &c, const char *campo) {
    return Dinero::desdeVariant(c.valor(QLatin1String(campo)));
}

} // namespace

// The document is held by reference and must outlive the dialog: its header supplies the saved
// distributor, tariff and results, and its lines are rewritten when calculating.
TfmDlgConsumoElectrico::TfmDlgConsumoElectrico(TDM &tdm, TfmDocumentoVenta &documento, QWidget *padre)
    : DialogoConCeldas(padre), tdm_(tdm), documento_(documento) {
    setObjectName(QStringLiteral("fmDlgConsumoElectrico"));
    setWindowTitle(QStringLiteral("Calculo Consumo Eléctrico"));
    pintarFondo(*this, tdm.ColorMantenimientos);

    cmbDistribuidor = new QComboBox(this);
    cmbDistribuidor->setObjectName(QStringLiteral("cmbDistribuidor"));
    cmbTarifa = new QComboBox(this);
    cmbTarifa->setObjectName(QStringLiteral("cmbTarifa"));
    // Each change of distributor refills the tariff list and leaves it unselected, so code that
    // restores both must set the distributor first and the tariff after it.
    connect(cmbDistribuidor, &QComboBox::currentIndexChanged, this, [this] { leerTarifas(); });

    qrConsumo =
        new ConjuntoDatos(&tdm.Velmar(), QStringLiteral("OrdenesConsumo"),
                          {Campo(QStringLiteral("IdCompania"), T::Entero),
                           Campo(QStringLiteral("IdSucursal"), T::Entero), Campo(QStringLiteral("IdOrden"), T::Entero),
                           Campo(QStringLiteral("IdOrdenConsumo"), T::Entero, QString(), true),
                           Campo(QStringLiteral("IdDocumento"), T::Entero),
                           Campo(QString::fromLatin1(actual.codigo), T::Texto, QStringLiteral("Producto")),
                           Campo(QString::fromLatin1(actual.nombre), T::Texto, QStringLiteral("Descripción")),
                           Campo(QString::fromLatin1(actual.potencia), T::Dinero, QStringLiteral("Watts")),
                           Campo(QString::fromLatin1(actual.total), T::Dinero, QStringLiteral("KW/h (Consumo)")),
                           Campo(QStringLiteral("Cantidad"), T::Dinero), Campo(QStringLiteral("Horas"), T::Dinero),
                           Campo(QStringLiteral("Dias"), T::Dinero),
                           Campo(QString::fromLatin1(reemplazo.codigo), T::Texto, QStringLiteral("Producto")),
                           Campo(QString::fromLatin1(reemplazo.nombre), T::Texto, QStringLiteral("Descripción")),
                           Campo(QString::fromLatin1(reemplazo.potencia), T::Dinero, QStringLiteral("Watts")),
                           Campo(QString::fromLatin1(reemplazo.total), T::Dinero, QStringLiteral("KW/h (Consumo)"))},
                          this);
    qrConsumo->setOrden(QStringLiteral("IdOrdenConsumo"), false);
    // A new row takes the document ids remembered by Mostrar, which makes it match the filter the
    // rows are read with. It starts as one unit used 10 hours a day for 30 days.
    qrConsumo->alNuevoRegistro = [this] {
        qrConsumo->setValor(QStringLiteral("IdCompania"), tdm_.Sesion.IdCompania);
        qrConsumo->setValor(QStringLiteral("IdSucursal"), tdm_.Sesion.IdSucursal);
        qrConsumo->setValor(QStringLiteral("IdDocumento"), IdDocumento_);
        qrConsumo->setValor(QStringLiteral("IdOrden"), IdOrden_);
        qrConsumo->setValor(QStringLiteral("Cantidad"), QVariant::fromValue(Dinero(1)));
        qrConsumo->setValor(QStringLiteral("Horas"), QVariant::fromValue(Dinero(10)));
        qrConsumo->setValor(QStringLiteral("Dias"), QVariant::fromValue(Dinero(30)));
    };
    qrConsumo->antesDeGrabar = [this] { antesDeGrabar(); };

    gridConsumo = new GrillaLineas(*qrConsumo, this);
    gridConsumo->setObjectName(QStringLiteral("gridConsumo"));
    for (const char *oculta : {"IdCompania", "IdSucursal", "IdOrden", "IdOrdenConsumo", "IdDocumento"})
        gridConsumo->setColumnHidden(qrConsumo->indiceCampo(QLatin1String(oculta)), true);
    // Watts come from the product and kWh are computed on saving, so neither is typed by the user.
    for (const LadoDelDialogo &l : {actual, reemplazo})
        for (const char *calculada : {l.potencia, l.total})
            gridConsumo->setSoloLectura(QLatin1String(calculada));
    // Modes 0 and 3 look up by code, on the present and the replacement side; adding 1 gives the
    // search by name, 1 and 4. A name edited on a row that already has a code triggers no search,
    // so the description can be reworded freely.
    gridConsumo->alCambiarCelda = [this](int, const QString &campo) {
        // The code finds its product; a name typed without a code searches by name.
        for (const auto &[l, modo] : {std::pair{actual, 0}, std::pair{reemplazo, 3}}) {
            if (campo == QLatin1String(l.codigo)) {
                CargarProducto(modo);
            } else if (campo == QLatin1String(l.nombre) &&
                       qrConsumo->valor(QLatin1String(l.codigo)).toString().trimmed().isEmpty() &&
                       !qrConsumo->valor(QLatin1String(l.nombre)).toString().trimmed().isEmpty()) {
                BuscarProducto(modo + 1);
            }
        }
    };
    gridConsumo->alSalirDeCelda = [this](int fila, const QString &campo) {
        // Enter past the last editable column appends a row.
        if (campo == QLatin1String(reemplazo.nombre) && fila == qrConsumo->filasLeidas() - 1)
            gridConsumo->agregarLinea();
    };
    gridConsumo->installEventFilter(this);

    sbCalcular = new QPushButton(QStringLiteral("Calcular"), this);
    sbCalcular->setObjectName(QStringLiteral("sbCalcular"));
    sbBorrar = new QPushButton(QStringLiteral("Borrar"), this);
    sbBorrar->setObjectName(QStringLiteral("sbBorrar"));
    sbTarifas = new QPushButton(QStringLiteral("Tarifas"), this);
    sbTarifas->setObjectName(QStringLiteral("sbTarifas"));
    connect(sbCalcular, &QPushButton::clicked, this, &TfmDlgConsumoElectrico::sbCalcularClick);
    connect(sbBorrar, &QPushButton::clicked, this, &TfmDlgConsumoElectrico::sbBorrarClick);
    connect(sbTarifas, &QPushButton::clicked, this, &TfmDlgConsumoElectrico::sbTarifasClick);
    // A QDialog makes its push buttons auto-default, and Enter would press one of them; switched
    // off, Enter is left to move between fields.
    for (QPushButton *b : {sbCalcular, sbBorrar, sbTarifas})
        b->setAutoDefault(false);

    auto *arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel(QStringLiteral("Distribuidor:"), this));
    arriba->addWidget(cmbDistribuidor, 1);
    arriba->addWidget(new QLabel(QStringLiteral("Tarifa:"), this));
    arriba->addWidget(cmbTarifa, 1);
    arriba->addWidget(sbTarifas);

    auto *cuadros = new QHBoxLayout;
    // Builds one box of results. Each value label is registered in resultados under the name of a
    // header field, and mostrarResultados uses that name to fetch the value, so a new result needs
    // a row here and a field of the same name in the document's header.
    const auto cuadro = [&](const char *titulo, std::initializer_list<std::pair<const char *, const char *>> filas) {
        auto *g = new QGroupBox(QString::fromUtf8(titulo), this);
        auto *f = new QGridLayout(g);
        int i = 0;
        for (const auto &[etiqueta, campo] : filas) {
            auto *l = new QLabel(g);
            l->setObjectName(QStringLiteral("lbl") + QLatin1String(campo));
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            resultados.insert(QLatin1String(campo), l);
            f->addWidget(new QLabel(QString::fromUtf8(etiqueta), g), i, 0);
            f->addWidget(l, i++, 1);
        }
        cuadros->addWidget(g);
    };
    cuadro("Consumo Actual", {{"KW/h:", "TotalPotenciaActual"},
                              {"Subtotal:", "SubtotalActual"},
                              {"Cargo fijo:", "CargoFijoActual"},
                              {"Total Consumo:", "TotalConsumoActual"}});
    cuadro("Consumo Propuesto", {{"KW.h:", "TotalPotenciaReemplazo"},
                                 {"Subtotal:", "SubtotalReemplazo"},
                                 {"Cargo fijo:", "CargoFijoReemplazo"},
                                 {"Total Consumo:", "TotalConsumoReemplazo"}});
    cuadro("Estudio de Factibilidad", {{"KW/h:", "TotalPotenciaEF"},
                                       {"Inversión:", "InversionEF"},
                                       {"Reducción:", "ReduccionEF"},
                                       {"Recuperación:", "RecuperacionEF"}});

    auto *abajo = new QHBoxLayout;
    abajo->addStretch();
    abajo->addWidget(sbBorrar);
    abajo->addWidget(sbCalcular);

    auto *todo = new QVBoxLayout(this);
    todo->addLayout(arriba);
    todo->addWidget(gridConsumo, 1);
    todo->addLayout(cuadros);
    todo->addLayout(abajo);
    resize(900, 520);
}

// The ids are kept before the rows are opened because new rows copy them. The combos are filled
// next, and the distributor is selected before the tariff, since its change signal is what loads
// the tariffs to search. findText gives -1 for a text that is no longer listed, which leaves that
// combo without a selection.
int TfmDlgConsumoElectrico::Mostrar(int IdDocumento, int IdOrden) {
    IdDocumento_ = IdDocumento;
    IdOrden_ = IdOrden;
    qrConsumo->setFiltro(
        QStringLiteral("IdCompania = :c AND IdSucursal = :s AND IdOrden = :o AND IdDocumento = :d"),
        {{"c", tdm_.Sesion.IdCompania}, {"s", tdm_.Sesion.IdSucursal}, {"o", IdOrden}, {"d", IdDocumento}});
    qrConsumo->abrir();
    leerDistribuidores();
    const ConjuntoDatos &cabecera = *documento_.qrDatos;
    cmbDistribuidor->setCurrentIndex(
        cmbDistribuidor->findText(cabecera.valor(QStringLiteral("Distribuidor")).toString()));
    cmbTarifa->setCurrentIndex(cmbTarifa->findText(cabecera.valor(QStringLiteral("Tarifa")).toString()));
    mostrarResultados();
    return Mensajes::ejecutar(*this);
}

void TfmDlgConsumoElectrico::leerDistribuidores() {
    // Clearing and filling the combo would fire the change signal and read the tariffs again and
    // again; they are read once, by the explicit call at the end.
    const QSignalBlocker bloqueo(cmbDistribuidor);
    cmbDistribuidor->clear();
    tdm_.Velmar().recorrer(QStringLiteral("SELECT DISTINCT Distribuidor FROM TarifaConsumo ORDER BY Distribuidor"), {},
                           [this](const QSqlQuery &q) { cmbDistribuidor->addItem(q.value(0).toString()); });
    // A combo selects the first item added to it when empty, so the selection is undone to keep a
    // distributor from being chosen by default.
    cmbDistribuidor->setCurrentIndex(-1);
    leerTarifas();
}

// Without a distributor the list is left empty. Otherwise it holds that distributor's tariffs with
// none selected, and Calcular treats an unselected tariff as no tariff at all.
void TfmDlgConsumoElectrico::leerTarifas() {
    cmbTarifa->clear();
    if (cmbDistribuidor->currentIndex() >= 0)
        tdm_.Velmar().recorrer(
            QStringLiteral("SELECT DISTINCT Distribuidor, Tarifa FROM TarifaConsumo WHERE Distribuidor = :d ORDER BY "
                           "Tarifa"),
            {{"d", cmbDistribuidor->currentText()}},
            [this](const QSqlQuery &q) { cmbTarifa->addItem(q.value(1).toString()); });
    cmbTarifa->setCurrentIndex(-1);
}

// Quantity, hours and days are shared by both sides, so the two kWh figures of a row differ only
// through the watts. Writing the totals here, just before the row is stored, keeps them in step
// with whichever cell was changed.
void TfmDlgConsumoElectrico::antesDeGrabar() {
    const Dinero cantidad = dineroDe(*qrConsumo, "Cantidad"), horas = dineroDe(*qrConsumo, "Horas"),
                 dias = dineroDe(*qrConsumo, "Dias");
    for (const LadoDelDialogo &l : {actual, reemplazo})
        qrConsumo->setValor(QLatin1String(l.total), QVariant::fromValue(kwhDelPeriodo(
                                                        cantidad, dineroDe(*qrConsumo, l.potencia), horas, dias)));
}

// Fills one side of the current row from its code: mode 0 is the present appliance, any other the
// replacement. A blank code does nothing, and a code without a single match goes on to the search
// dialog.
void TfmDlgConsumoElectrico::CargarProducto(int Modo) {
    const LadoDelDialogo &l = Modo == 0 ? actual : reemplazo;
    // The pending edit is saved first; the row is put back into edit further down, once the
    // product is known.
    if (qrConsumo->editando()) gridConsumo->grabarLinea();
    // Looked up as it stands: a code the search handed back is the stored key exactly.
    const QString codigo = qrConsumo->valor(QLatin1String(l.codigo)).toString();
    if (codigo.trimmed().isEmpty()) return;
    std::vector<std::pair<QString, QVariant>> hallados;
    // The typed text may be the product's own code or its UPC. If 100 is the code of one product
    // and the UPC of another, two rows come back and the user has to choose.
    tdm_.Velmar().recorrer(
        QStringLiteral("SELECT IdProducto, NombreDeVenta, Potencia FROM Productos WHERE IdCompania = :c AND "
                       "(IdProducto = :p OR (COALESCE(UPCCode, '') <> '' AND UPCCode = :u))"),
        {{"c", tdm_.Sesion.IdCompania}, {"p", codigo}, {"u", codigo}}, [&](const QSqlQuery &q) {
            hallados.emplace_back(q.value(0).toString(), QVariant());
            hallados.back().second = QVariantList{q.value(1), q.value(2)};
        });
    if (hallados.size() != 1) return BuscarProducto(Modo);
    const QVariantList datos = hallados.front().second.toList();
    // The stored product code replaces what was typed, so a UPC ends up as the product's code.
    // Saving the row afterwards recomputes its kWh with the new watts.
    qrConsumo->editar();
    qrConsumo->setValor(QLatin1String(l.codigo), hallados.front().first);
    qrConsumo->setValor(QLatin1String(l.nombre), datos.value(0));
    qrConsumo->setValor(QLatin1String(l.potencia), QVariant::fromValue(Dinero::desdeVariant(datos.value(1))));
    gridConsumo->grabarLinea();
}

// Modes below 3 work on the present side, the others on the replacement; 1 and 4 search by name,
// the rest by code. Mode 4, for example, searches with the replacement's name and then loads the
// chosen product through CargarProducto(3).
void TfmDlgConsumoElectrico::BuscarProducto(int Modo) {
    const bool porNombre = Modo == 1 || Modo == 4;
    const LadoDelDialogo &l = Modo < 3 ? actual : reemplazo;
    TfmDlgBuscarProducto dialogo(tdm_, this);
    dialogo.Buscar(porNombre ? 2 : 0, qrConsumo->valor(QLatin1String(porNombre ? l.nombre : l.codigo)).toString(), true,
                   tdm_.Sesion.IdAlmacen, false, QStringLiteral("V"), QString());
    qrConsumo->editar();
    qrConsumo->setValor(QLatin1String(l.codigo), dialogo.IdProducto);
    // Nothing was chosen: the row is saved with a blank code and keeps the name as typed, so an
    // appliance outside the catalogue can still be described. It returns here because there is no
    // product to load.
    if (dialogo.IdProducto.isEmpty()) {
        gridConsumo->grabarLinea();
        return;
    }
    CargarProducto(Modo < 3 ? 0 : 3);
}

void TfmDlgConsumoElectrico::sbBorrarClick() {
    if (qrConsumo->vacio()) return;
    gridConsumo->borrarLinea(false);
}

void TfmDlgConsumoElectrico::sbTarifasClick() {
    TfmDlgTarifa dialogo(tdm_, this);
    dialogo.Mostrar();
    // The selection is remembered as text because reloading empties both combos and positions may
    // have moved after the tariffs were edited. A distributor or tariff that was removed ends up
    // unselected.
    const QString distribuidor = cmbDistribuidor->currentText(), tarifa = cmbTarifa->currentText();
    leerDistribuidores();
    cmbDistribuidor->setCurrentIndex(cmbDistribuidor->findText(distribuidor));
    cmbTarifa->setCurrentIndex(cmbTarifa->findText(tarifa));
}

void TfmDlgConsumoElectrico::sbCalcularClick() {
    // The row entering the grid added holds nothing typed: it is dropped, not stored as an empty
    // appliance.
    if (gridConsumo->lineaNuevaIntacta()) gridConsumo->borrarLinea(false);
    // A row that cannot be saved stops the whole calculation before the document's lines are
    // touched.
    if (qrConsumo->editando() && !gridConsumo->grabarLinea()) return;
    ConjuntoDatos &lineas = *documento_.qrDetalle;
    // An unfinished edit of a document line is dropped, since all the lines are about to be
    // deleted.
    if (lineas.editando()) lineas.cancelar();
    // Deleting from the last row to the first keeps the remaining positions valid: with three rows
    // it removes 2, 1 and 0, and no row shifts into a place already passed.
    for (int i = lineas.filasLeidas() - 1; i >= 0; --i) {
        lineas.ir(i);
        lineas.borrar();
    }
    documento_.AbrirLineas();
    for (int i = 0; i < qrConsumo->filasLeidas(); ++i) {
        const QString producto =
            qrConsumo->valorFila(i, qrConsumo->indiceCampo(QLatin1String(reemplazo.codigo))).toString();
        // A row without a replacement adds no line to the sale, but it still counts in the study
        // that Calcular makes.
        if (producto.trimmed().isEmpty()) continue;
        documento_.NuevaLinea();
        if (!lineas.editando()) lineas.editar();
        // Product and quantity are set before the document's CargarProducto, which takes no
        // arguments and so has to find them in the line.
        lineas.setValor(QStringLiteral("IdProducto"), producto);
        lineas.setValor(QStringLiteral("Cantidad"),
                        qrConsumo->valorFila(i, qrConsumo->indiceCampo(QStringLiteral("Cantidad"))));
        documento_.CargarProducto();
    }
    // The totals must be brought up to date before Calcular, which passes the header's
    // TotalGeneral on as an input of the study.
    documento_.CalcularTotales();
    Calcular();
}

// Gathers the study rows and the chosen tariff, has calcularConsumo work out the figures, and
// stores them in the document's header. It reads rows as they stand in qrConsumo, so pending edits
// must be saved first, as sbCalcularClick does.
void TfmDlgConsumoElectrico::Calcular() {
    std::vector<FilaConsumo> filas;
    for (int i = 0; i < qrConsumo->filasLeidas(); ++i) {
        const auto valor = [&](const char *c) {
            return qrConsumo->valorFila(i, qrConsumo->indiceCampo(QLatin1String(c)));
        };
        // Each entry carries the kWh of both sides and whether a replacement was given, so a row
        // without one can be told apart from a replacement that uses 0 kWh.
        filas.push_back({Dinero::desdeVariant(valor(actual.total)), Dinero::desdeVariant(valor(reemplazo.total)),
                         !valor(reemplazo.codigo).toString().trimmed().isEmpty()});
    }
    // The tariff stays empty unless both combos have a selection; the calculation still runs and
    // receives it as absent.
    std::optional<TarifaElegida> tarifa;
    const QString distribuidor = cmbDistribuidor->currentText(), nombre = cmbTarifa->currentText();
    if (cmbDistribuidor->currentIndex() >= 0 && cmbTarifa->currentIndex() >= 0) {
        const db::Parametros p{{"d", distribuidor}, {"t", nombre}};
        TarifaElegida t;
        t.CargoFijo = Dinero::desdeVariant(tdm_.Velmar().valor(
            QStringLiteral("SELECT CargoFijo FROM TarifaConsumo WHERE Distribuidor = :d AND Tarifa = :t"), p));
        tdm_.Velmar().recorrer(
            QStringLiteral("SELECT Tipo, Desde, Hasta, Valor FROM TarifaConsumoDetalle WHERE "
                           "Distribuidor = :d AND Tarifa = :t ORDER BY Tipo, Desde"),
            p, [&t](const QSqlQuery &q) {
                // Only the first character of Tipo is kept as the band's type, and a blank or null
                // Tipo counts as E. The bands arrive ordered by type and then by lower limit.
                t.Bandas.push_back({q.value(0).toString().left(1).isEmpty() ? QChar(u'E') : q.value(0).toString().at(0),
                                    Dinero::desdeVariant(q.value(1)), Dinero::desdeVariant(q.value(2)),
                                    Dinero::desdeVariant(q.value(3))});
            });
        tarifa = std::move(t);
    }
    ConjuntoDatos &cabecera = *documento_.qrDatos;
    // The results go into the header only while it is being edited; otherwise neither the header
    // nor the labels change.
    if (!cabecera.editando()) return;
    const ResultadoConsumo r =
        calcularConsumo(filas, tarifa, Dinero::desdeVariant(cabecera.valor(QStringLiteral("TotalGeneral"))));
    const auto poner = [&cabecera](const char *campo, const QVariant &v) {
        cabecera.setValor(QLatin1String(campo), v);
    };
    // Without a tariff the two names are written as null, which clears any choice left by an
    // earlier calculation.
    poner("Distribuidor", tarifa ? QVariant(distribuidor) : QVariant());
    poner("Tarifa", tarifa ? QVariant(nombre) : QVariant());
    const std::pair<const char *, Dinero> montos[] = {{"TotalPotenciaActual", r.TotalPotenciaActual},
                                                      {"TotalPotenciaReemplazo", r.TotalPotenciaReemplazo},
                                                      {"SubtotalActual", r.SubtotalActual},
                                                      {"SubtotalReemplazo", r.SubtotalReemplazo},
                                                      {"CargoFijoActual", r.CargoFijoActual},
                                                      {"CargoFijoReemplazo", r.CargoFijoReemplazo},
                                                      {"TotalConsumoActual", r.TotalConsumoActual},
                                                      {"TotalConsumoReemplazo", r.TotalConsumoReemplazo},
                                                      {"TotalPotenciaEF", r.TotalPotenciaEF},
                                                      {"ReduccionEF", r.ReduccionEF},
                                                      {"InversionEF", r.InversionEF}};
    for (const auto &m : montos)
        poner(m.first, QVariant::fromValue(m.second));
    // The payback is kept out of the list of amounts because it is not handled as Dinero;
    // mostrarResultados likewise shows it as plain text.
    poner("RecuperacionEF", r.RecuperacionEF);
    // Saving ends the edit, so the header is opened again at once; the document window can go on
    // changing it and a second calculation passes the editing check above.
    if (cabecera.grabar()) cabecera.editar();
    mostrarResultados();
}

// Reads from the header rather than from the last calculation, so Mostrar can display a study's
// stored figures before anything is recalculated. Every result except the payback is shown with
// thousands separators and two decimals, so 1234.5 reads as 1,234.50 under that pattern.
void TfmDlgConsumoElectrico::mostrarResultados() {
    const ConjuntoDatos &cabecera = *documento_.qrDatos;
    for (auto i = resultados.begin(); i != resultados.end(); ++i) {
        const QVariant v = cabecera.valor(i.key());
        i.value()->setText(i.key() == u"RecuperacionEF"
                               ? v.toString()
                               : formatear(QVariant::fromValue(Dinero::desdeVariant(v)), QStringLiteral("#,##0.00")));
    }
}

bool TfmDlgConsumoElectrico::eventFilter(QObject *objeto, QEvent *evento) {
    // Entering the grid appends a row.
    if (objeto == gridConsumo && evento->type() == QEvent::FocusIn && !qrConsumo->editando()) {
        // Only focus gained by Tab, Shift+Tab or a mouse click appends a row. Focus that returns
        // for another reason, such as the window becoming active again or a popup closing, must
        // not leave extra rows behind.
        const Qt::FocusReason razon = static_cast<QFocusEvent *>(evento)->reason();
        if (razon == Qt::TabFocusReason || razon == Qt::BacktabFocusReason || razon == Qt::MouseFocusReason)
            gridConsumo->agregarLinea();
    }
    return QDialog::eventFilter(objeto, evento);
}

// Handled Enter presses stop here and never reach QDialog. Inside the grid, and for other keys
// such as Escape, the usual dialog handling applies.
void TfmDlgConsumoElectrico::keyPressEvent(QKeyEvent *evento) {
    // Outside the grid Enter moves on, as Tab does.
    if ((evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) && evento->modifiers() == Qt::NoModifier &&
        !gridConsumo->isAncestorOf(focusWidget()) && focusWidget() != gridConsumo) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(evento);
}

} // namespace velmar
