/*
 * Shows, corrects, validates, prints and exports one tax listing, picked by type, RNC and period.
 * clave() turns the selection into a key, leer() rebuilds the grid from the rows stored under it,
 * and celdaCambiada() writes each accepted edit straight back, so validation and the file work
 * from the database, not from the grid. While leyendo_ is set, changes in the model are the
 * program's own and are not stored. A successful validation enables the file action; a new
 * selection, an edit, an added or deleted row or a rebuild disables it again.
 */
#include "TfmDlgDatosNCF.h"
#include "AlSalir.h"

#include "ArchivoIni.h"
#include "CajaNumero.h"
#include "ConjuntoDatos.h"
#include "DisenoDeReporte.h"
#include "Formato.h"
#include "ImpresionDocumento.h"
#include "Informe.h"
#include "MembreteDeSucursal.h"
#include "Mensajes.h"
#include "RutaDeImpresion.h"
#include "TDM.h"
#include "TfmMain.h"
#include "TomaDelFoco.h"
#include "sp_ncf_Remisiones.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace velmar {

namespace {

// Codigo: a code chosen from its table's list, shown as code + "-" + name.
enum class Clase { Texto, Fecha, Monto, Info, Codigo };

// Where a code cell keeps its code; its text is what the list shows.
constexpr int RolCodigo = Qt::UserRole + 1;

// `columna` is both the key into a row read from the database and the name written into the UPDATE
// of celdaCambiada, so for editable columns it must be a real column of ncf_RemisionesDetalle.
struct ColumnaGrilla {
    const char *columna, *titulo; // no title: the listing's own caption (tituloFiscal)
    Clase clase;
    QList<int> listados; // empty: always shown (information, greyed)
    QString tituloDe() const { return titulo ? QString::fromUtf8(titulo) : tituloFiscal(columna); }
};

// The position in this list is the column number in the model, the view and codigos_. Two things
// depend on the order: item 0 of each row carries the row's id, and the amount columns must come
// in the order of `montos` in leer(), which has room for exactly four of them.
const QList<ColumnaGrilla> &columnasGrilla() {
    static const QList<ColumnaGrilla> c{
        {"Razon_Social", nullptr, Clase::Texto, {609}},
        {"Rnc_Cedula_Contacto", nullptr, Clase::Texto, {606, 607}},
        {"Tipo_Identificacion_Contacto", nullptr, Clase::Codigo, {606, 607}},
        {"Tipo_Bienes_Servicios_Comprados", nullptr, Clase::Codigo, {606, 609}},
        {"Tipo_Anulacion", nullptr, Clase::Codigo, {608}},
        {"Numero_Comprobante_Fiscal", nullptr, Clase::Texto, {606, 607, 608}},
        {"Numero_Comprobante_Modificado", nullptr, Clase::Texto, {606, 607}},
        {"Fecha_Comprobante", nullptr, Clase::Fecha, {606, 607, 608}},
        {"Fecha_Pago", nullptr, Clase::Fecha, {606}},
        {"Itbis_Facturado", nullptr, Clase::Monto, {606, 607}},
        {"Itbis_Retenido", nullptr, Clase::Monto, {606}},
        {"Monto_Facturado", nullptr, Clase::Monto, {606, 607, 609}},
        {"Fecha_Factura", nullptr, Clase::Fecha, {609}},
        {"Fecha_Retencion_ISR", nullptr, Clase::Fecha, {609}},
        {"ISR_Retenido", nullptr, Clase::Monto, {609}},
        {"Numero", "Número", Clase::Info, {}},
        {"IdContacto", "Contacto", Clase::Info, {}},
        {"ContactoNombre", "Razón Social", Clase::Info, {}},
        {"DocumentoNombre", "Documento", Clase::Info, {}},
        {"Referencia", "Referencia", Clase::Info, {}},
    };
    return c;
}

// A null shows as an empty cell, which celdaCambiada turns back into a null for dates and amounts.
QString textoDeCelda(const QVariant &v, Clase clase) {
    if (v.isNull()) return {};
    return clase == Clase::Monto ? Dinero::desdeVariant(v).aTexto(2) : v.toString();
}

void errorDeBase(const db::ErrorBaseDatos &e) { Mensajes::error(e.mensaje()); }

// The editor of a code cell: the list of its codes as code + "-" + name, an empty entry first.
class DelegadoDeCodigos : public QStyledItemDelegate {
public:
    using Lista = QList<std::pair<QString, QString>>;
    // The list is asked for by column each time it is needed, so one delegate serves all the code
    // columns.
    DelegadoDeCodigos(std::function<Lista(int columna)> lista, QObject *padre)
        : QStyledItemDelegate(padre), lista_(std::move(lista)) {}
    // Code "1" in a list that has 1 as RNC gives "1-RNC". A code that is not in the list is shown
    // bare, so a stored value does not disappear from the grid.
    static QString mostrar(const Lista &lista, const QString &codigo) {
        for (const auto &[c, nombre] : lista)
            if (c == codigo) return c + u'-' + nombre;
        return codigo;
    }
    QWidget *createEditor(QWidget *padre, const QStyleOptionViewItem &, const QModelIndex &i) const override {
        auto *combo = new QComboBox(padre);
        // Lets the user clear the code. It is also entry 0, the one setEditorData falls back to.
        combo->addItem(QString(), QString());
        for (const auto &[c, nombre] : lista_(i.column()))
            combo->addItem(c + u'-' + nombre, c);
        return combo;
    }
    void setEditorData(QWidget *editor, const QModelIndex &i) const override {
        auto *combo = static_cast<QComboBox *>(editor);
        // findData gives -1 for a code that is not listed; max turns that into the empty entry.
        combo->setCurrentIndex(std::max(0, combo->findData(i.data(RolCodigo).toString())));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *modelo, const QModelIndex &i) const override {
        auto *combo = static_cast<QComboBox *>(editor);
        // The code goes in before the text. Each setData that changes something raises
        // itemChanged, and celdaCambiada stores the code it finds in RolCodigo; with the text
        // first, the first UPDATE would write the old code.
        modelo->setData(i, combo->currentData(), RolCodigo);
        modelo->setData(i, combo->currentText(), Qt::DisplayRole);
    }

private:
    std::function<Lista(int)> lista_;
};

// The workstation's section "NCF": the folder of the files and the tax authority's pages.
QString configuracion(const TDM &tdm, const char *clave, const QString &defecto) {
    // The file is loaded on each call, so a changed setting takes effect without reopening the
    // window. A file that does not load, a missing key and an empty one all give the default.
    plataforma::ArchivoIni ini(tdm.CfgFile);
    if (!ini.cargar()) return defecto;
    const QString v = ini.leerTexto(QStringLiteral("NCF"), QString::fromLatin1(clave));
    return v.isEmpty() ? defecto : v;
}

} // namespace

// Builds the controls, gives them their starting values and only then connects the signals, so
// filling the lists does not read the listing once per change. The first read is left to
// showEvent.
TfmDlgDatosNCF::TfmDlgDatosNCF(TDM &tdm, QWidget *padre) : QWidget(padre), tdm_(tdm) {
    setObjectName(QStringLiteral("fmDlgDatosNCF"));
    setWindowTitle(QStringLiteral("Reporte de datos NCF"));
    // The window deletes itself on closing, so it has to be created with new and not be used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    // The web pages and the spreadsheet query are opened through this member, so replacing it
    // diverts them all.
    abrirUrl = [](const QUrl &u) { return QDesktopServices::openUrl(u); };

    auto *raiz = new QVBoxLayout(this);
    dxBar = new QToolBar(this);
    dxProcesar = dxBar->addAction(QStringLiteral("Reprocesar"));
    dxValidar = dxBar->addAction(QStringLiteral("Validar"));
    dxCrearArchivo = dxBar->addAction(QStringLiteral("Generar Archivo"));
    dxOficinaVirtual = dxBar->addAction(QStringLiteral("Ir a Oficina Virtual DGII"));
    dxFAQ = dxBar->addAction(QStringLiteral("Preguntas más Frecuentes (DGII)"));
    dxImprimir = dxBar->addAction(QStringLiteral("Imprimir"));
    auto *reportes = new QMenu(QStringLiteral("Reportes"), this);
    dxBarButton1 = reportes->addAction(QStringLiteral("Remisiones por Período"));
    dxBarButton2 = reportes->addAction(QStringLiteral("Remisiones Query Excel"));
    auto *botonReportes = new QToolButton(dxBar);
    botonReportes->setObjectName(QStringLiteral("btnReportes"));
    botonReportes->setText(QStringLiteral("Reportes"));
    botonReportes->setMenu(reportes);
    botonReportes->setPopupMode(QToolButton::InstantPopup);
    dxBar->addWidget(botonReportes);
    // Nothing has been validated yet.
    dxCrearArchivo->setEnabled(false);
    raiz->addWidget(dxBar);

    auto *seleccion = new QGridLayout;
    // Puts the caption in row 0 and its control in row 1, and returns the label because the
    // month's has to be hidden along with its list.
    auto etiqueta = [this, seleccion](const QString &texto, QWidget *control, int columna) {
        auto *l = new QLabel(texto, this);
        l->setBuddy(control);
        seleccion->addWidget(l, 0, columna);
        seleccion->addWidget(control, 1, columna);
        return l;
    };
    cmbTipo = new QComboBox(this);
    cmbTipo->setObjectName(QStringLiteral("cmbTipo"));
    // codigo() reads the first three characters of the current text, so an entry must begin with
    // its three-digit code.
    cmbTipo->addItems({QStringLiteral("606 - Reporte de Compras y Gastos"), QStringLiteral("607 - Reporte de Ventas"),
                       QStringLiteral("608 - Reporte de Anulados"),
                       QStringLiteral("609 - Reporte de Pagos al Exterior")});
    cmbRnc = new QComboBox(this);
    cmbRnc->setObjectName(QStringLiteral("cmbRnc"));
    seAno = new CajaGiro(0, this);
    seAno->setObjectName(QStringLiteral("seAno"));
    seAno->setTitulo(QStringLiteral("Año"));
    seAno->setRange(1, 9999);
    seAno->setContarAlDejar(true); // the year counts once typed whole
    cmbMes = new QComboBox(this);
    cmbMes->setObjectName(QStringLiteral("cmbMes"));
    // Two digits, "01" to "12", because clave() appends this text to the year as it stands.
    for (int m = 1; m <= 12; ++m)
        cmbMes->addItem(QStringLiteral("%1").arg(m, 2, 10, QChar(u'0')));
    etiqueta(QStringLiteral("Tipo"), cmbTipo, 0);
    etiqueta(QStringLiteral("Rnc - cédula"), cmbRnc, 1);
    etiqueta(QStringLiteral("Año"), seAno, 2);
    lblMes = etiqueta(QStringLiteral("Mes"), cmbMes, 3);
    raiz->addLayout(seleccion);

    qrDatos = new QStandardItemModel(this);
    gridDatos = new QTableView(this);
    gridDatos->setObjectName(QStringLiteral("gridDatos"));
    gridDatos->setModel(qrDatos);
    gridDatos->installEventFilter(this);
    raiz->addWidget(gridDatos, 1);
    lblPie = new QLabel(this);
    lblPie->setObjectName(QStringLiteral("lblPie"));
    raiz->addWidget(lblPie);

    auto *resumen = new QGroupBox(QStringLiteral("Resumen"), this);
    auto *r = new QGridLayout(resumen);
    auto caja = [this, r](const QString &texto, int columna) {
        auto *e = new QLineEdit(this);
        e->setReadOnly(true);
        auto *l = new QLabel(texto, this);
        l->setBuddy(e);
        r->addWidget(l, 0, columna);
        r->addWidget(e, 1, columna);
        return e;
    };
    txtRegistros = caja(QStringLiteral("Registros"), 0);
    txtMonto = caja(QStringLiteral("Monto Facturado"), 1);
    txtItbis = caja(QStringLiteral("Itbis Facturado"), 2);
    bbRecalcular = new QPushButton(QStringLiteral("Recalcular Valores"), this);
    r->addWidget(bbRecalcular, 1, 3);
    raiz->addWidget(resumen);

    const QDate hoy = QDate::currentDate();
    // The month list counts from 0, so March is index 2.
    seAno->setValue(hoy.year());
    cmbMes->setCurrentIndex(hoy.month() - 1);
    try {
        // Dashes are removed so that branches whose RNC differs only in punctuation share one
        // entry. If the read fails, the error is shown and the window still opens, with an empty
        // list.
        tdm_.Velmar().recorrer(QStringLiteral("SELECT DISTINCT REPLACE(RNC, '-', '') AS RNC FROM Sucursales WHERE "
                                              "IdCompania = :c ORDER BY 1"),
                               {{"c", tdm_.Sesion.IdCompania}},
                               [this](const QSqlQuery &q) { cmbRnc->addItem(q.value(0).toString()); });
    } catch (const db::ErrorBaseDatos &e) { errorDeBase(e); }

    // The code lists: the identification types, and the company's goods types and void reasons.
    codigos_[columnaDe(QStringLiteral("Tipo_Identificacion_Contacto"))] = {
        {QStringLiteral("1"), QStringLiteral("RNC")}, {QStringLiteral("2"), QStringLiteral("CEDULA")}};
    // Each table is read in its own try, so one that fails leaves its own list empty and the other
    // is still loaded.
    const struct {
        const char *columna, *sql;
    } tablas[] = {{"Tipo_Bienes_Servicios_Comprados",
                   "SELECT TipoCG, TipoCGNombre FROM ncf_TiposCG WHERE IdCompania = :c ORDER BY TipoCG, TipoCGNombre"},
                  {"Tipo_Anulacion", "SELECT TipoA, TipoANombre FROM ncf_TiposA WHERE IdCompania = :c ORDER BY TipoA"}};
    for (const auto &t : tablas)
        try {
            // Taking the reference creates the entry before the read, so even after a failure the
            // loop below gives the column its delegate. The reference is used at once, before
            // codigos_ changes again.
            auto &lista = codigos_[columnaDe(QString::fromLatin1(t.columna))];
            tdm_.Velmar().recorrer(QString::fromLatin1(t.sql), {{"c", tdm_.Sesion.IdCompania}},
                                   [&lista](const QSqlQuery &q) {
                                       // The code is trimmed so that padding from a fixed-width
                                       // column is neither shown nor stored with it.
                                       lista.push_back({q.value(0).toString().trimmed(), q.value(1).toString()});
                                   });
        } catch (const db::ErrorBaseDatos &e) { errorDeBase(e); }
    // The view does not take ownership of a delegate, so the window is its parent.
    auto *delegado = new DelegadoDeCodigos([this](int columna) { return codigos_.value(columna); }, this);
    for (auto i = codigos_.cbegin(); i != codigos_.cend(); ++i)
        gridDatos->setItemDelegateForColumn(i.key(), delegado);

    // Any change of the selection, the RNC too, re-reads the rows and asks for a new validation.
    connect(cmbTipo, &QComboBox::currentIndexChanged, this, [this] { cmbTipoChange(); });
    connect(cmbMes, &QComboBox::currentIndexChanged, this, [this] { cmbTipoChange(); });
    connect(cmbRnc, &QComboBox::currentIndexChanged, this, [this] { cmbTipoChange(); });
    connect(seAno, &CajaGiro::valueChanged, this, [this] { cmbTipoChange(); });
    // A year typed where the focus stays is read first; one that does not read is said, and
    // nothing runs.
    const auto leido = [this] { return tomado(); };
    connect(dxProcesar, &QAction::triggered, this, [this, leido] {
        if (leido()) dxProcesarClick();
    });
    connect(dxValidar, &QAction::triggered, this, [this, leido] {
        if (leido()) dxValidarClick();
    });
    connect(dxCrearArchivo, &QAction::triggered, this, [this, leido] {
        if (leido()) dxCrearArchivoClick();
    });
    connect(dxImprimir, &QAction::triggered, this, [this, leido] {
        if (leido()) dxImprimirClick();
    });
    connect(bbRecalcular, &QPushButton::clicked, this, [this, leido] {
        if (leido()) bbRecalcularClick();
    });
    // These two reports and the two web pages do not use the selection, so they run without the
    // check of pending typing.
    connect(dxBarButton1, &QAction::triggered, this, [this] { dxBarButton1Click(); });
    connect(dxBarButton2, &QAction::triggered, this, [this] { dxBarButton2Click(); });
    connect(dxOficinaVirtual, &QAction::triggered, this, [this] {
        abrirUrl(QUrl(configuracion(tdm_, "OficinaVirtual", QStringLiteral("https://dgii.gov.do/OFV/home.aspx"))));
    });
    connect(dxFAQ, &QAction::triggered, this, [this] {
        abrirUrl(QUrl(
            configuracion(tdm_, "Preguntas", QStringLiteral("https://dgii.gov.do/servicios/preguntasFrecuentes"))));
    });
    // The signal also comes for changes made by the code itself; leyendo_ is what tells them apart
    // from the user's.
    connect(qrDatos, &QStandardItemModel::itemChanged, this, [this](QStandardItem *i) { celdaCambiada(i); });
    resize(900, 560);
}

int TfmDlgDatosNCF::codigo() const { return cmbTipo->currentText().left(3).toInt(); }

// Year 2024 and month "03" give "202403" for 606 and 609, and "2024" for 607 and 608, where the
// hidden month is left out.
ClaveListado TfmDlgDatosNCF::clave() const {
    const int c = codigo();
    QString periodo = QString::number(seAno->entero());
    if (listadoMensual(c)) periodo += cmbMes->currentText();
    return {tdm_.Sesion.IdCompania, c, cmbRnc->currentText(), periodo};
}

// Gives -1 for a name that is not in the list. The callers use the result as an index without
// testing it, so they must pass names that columnasGrilla has.
int TfmDlgDatosNCF::columnaDe(const QString &columna) const {
    const auto &cs = columnasGrilla();
    for (int i = 0; i < cs.size(); ++i)
        if (columna == QLatin1String(cs[i].columna)) return i;
    return -1;
}

void TfmDlgDatosNCF::showEvent(QShowEvent *evento) {
    QWidget::showEvent(evento);
    // A window is shown again when it is restored, for example; only the first time reads the
    // rows. The flag is set before reading, so a show event that arrives while an error message is
    // open does not start a second read.
    if (activada_) return;
    activada_ = true;
    cmbTipoChange();
}

// Common path for any change of type, RNC, year or month.
void TfmDlgDatosNCF::cmbTipoChange() {
    dxCrearArchivo->setEnabled(false);
    const bool mensual = listadoMensual(codigo());
    cmbMes->setVisible(mensual);
    lblMes->setVisible(mensual);
    leer();
}

void TfmDlgDatosNCF::leer() {
    const ClaveListado k = clave();
    const auto &cs = columnasGrilla();
    // Held in an optional so that the mark can be ended by hand: before an error message is shown,
    // and once the grid is complete.
    auto leyendo = std::optional(mientras(leyendo_, true));
    // clear() drops the headings along with the rows, so they are set again even when there is
    // nothing to show.
    qrDatos->clear();
    QStringList titulos;
    for (const ColumnaGrilla &c : cs)
        titulos << c.tituloDe();
    qrDatos->setHorizontalHeaderLabels(titulos);
    QList<QVariantHash> filas;
    ResumenListado resumen;
    // Both reads finish before a row is added, so a failure leaves the grid empty under its
    // headings, not half filled.
    try {
        filas = filasListado(tdm_.Velmar(), k);
        resumen = recalcularListado(tdm_.Velmar(), k);
    } catch (const db::ErrorBaseDatos &e) {
        leyendo.reset();
        errorDeBase(e);
        return;
    }
    // One sum per amount column, in the order of columnasGrilla. `m` starts again at 0 on each row
    // and moves on at amount columns only; hidden columns are added up as well, and the footer
    // picks the visible ones.
    Dinero sumas[4];
    for (const QVariantHash &f : filas) {
        QList<QStandardItem *> fila;
        int m = 0;
        for (const ColumnaGrilla &c : cs) {
            const QVariant v = f.value(QString::fromLatin1(c.columna));
            // Before the item is appended, fila.size() is the number of the column being built,
            // which is the key of codigos_.
            auto *i = new QStandardItem(c.clase == Clase::Codigo
                                            ? DelegadoDeCodigos::mostrar(codigos_.value(int(fila.size())), v.toString())
                                            : textoDeCelda(v, c.clase));
            if (c.clase == Clase::Codigo) i->setData(v.toString(), RolCodigo);
            if (c.clase == Clase::Info) {
                i->setEditable(false);
                i->setBackground(QColor(Qt::lightGray));
            }
            if (c.clase == Clase::Monto) sumas[m++] += Dinero::desdeVariant(v);
            fila << i;
        }
        // The id of the database row travels in the first item, even where that column is hidden.
        // Editing and deleting find their row through it; RolCodigo is one role higher, so the two
        // do not collide.
        fila[0]->setData(f.value(QStringLiteral("IdRegistro")), Qt::UserRole);
        qrDatos->appendRow(fila);
    }
    // Information columns have an empty `listados` and stay visible. For 608 this leaves
    // Tipo_Anulacion, Numero_Comprobante_Fiscal and Fecha_Comprobante besides them.
    for (int i = 0; i < cs.size(); ++i)
        gridDatos->setColumnHidden(i, !cs[i].listados.isEmpty() && !cs[i].listados.contains(k.codigo));
    QString pie = QStringLiteral("Registros = ") + formatear(qlonglong(filas.size()), QStringLiteral("#,##0"));
    // Must name the amount columns in the order in which `sumas` was filled, or a total appears
    // under another caption. For 609 the footer shows Monto_Facturado and ISR_Retenido; for 608
    // just the row count.
    const char *montos[4] = {"Itbis_Facturado", "Itbis_Retenido", "Monto_Facturado", "ISR_Retenido"};
    for (int m = 0; m < 4; ++m)
        if (!gridDatos->isColumnHidden(columnaDe(QString::fromLatin1(montos[m]))))
            pie += QStringLiteral("   ") + cs[columnaDe(QString::fromLatin1(montos[m]))].tituloDe() +
                   QStringLiteral(" = ") + formatear(QVariant::fromValue(sumas[m]), QStringLiteral("#,##0.00"));
    lblPie->setText(pie);
    leyendo.reset();
    mostrarResumen(resumen);
}

void TfmDlgDatosNCF::mostrarResumen(const ResumenListado &r) {
    txtRegistros->setText(QString::number(r.registros));
    txtMonto->setText(formatear(QVariant::fromValue(r.monto), QStringLiteral("#,##0.00")));
    txtItbis->setText(formatear(QVariant::fromValue(r.itbis), QStringLiteral("#,##0.00")));
}

// Refreshes the three summary boxes from the database and leaves the grid and the validation state
// alone.
void TfmDlgDatosNCF::bbRecalcularClick() {
    try {
        mostrarResumen(recalcularListado(tdm_.Velmar(), clave()));
    } catch (const db::ErrorBaseDatos &e) { errorDeBase(e); }
}

// Turns the cell into a value according to its class and stores it at once, one column of one row;
// there is no separate save step.
void TfmDlgDatosNCF::celdaCambiada(QStandardItem *celda) {
    if (leyendo_) return;
    const ColumnaGrilla &c = columnasGrilla().value(celda->column());
    if (c.clase == Clase::Info) return;
    // Whatever the grid now holds has not been validated.
    dxCrearArchivo->setEnabled(false);
    const QString texto = celda->text().trimmed();
    QVariant v;
    if (c.clase == Clase::Texto) {
        // Text is stored as typed, blanks included; the trimmed copy is for reading dates and
        // amounts.
        v = celda->text();
    } else if (c.clase == Clase::Codigo) {
        v = celda->data(RolCodigo).toString();
    } else if (!texto.isEmpty()) {
        bool ok = false;
        if (c.clase == Clase::Fecha) {
            // A date is kept as a whole number, so 20240315 is accepted and "15/03" is refused.
            // Whether it has eight digits is not checked here.
            const int n = texto.toInt(&ok);
            if (ok) v = n;
        } else if (const auto d = leerImporte(texto)) {
            ok = true;
            v = QVariant::fromValue(*d);
        }
        if (!ok) {
            // Lets tomado() know that the value just posted was refused, so that the action or the
            // closing that caused the posting stops.
            rehusada_ = true;
            Mensajes::advertencia(QStringLiteral("El valor \"%1\" no es válido en %2.").arg(texto, c.tituloDe()));
            // The cell shows again what is stored; the model is not rebuilt while its item changes.
            try {
                const QVariant guardado = tdm_.Velmar().valor(
                    QStringLiteral("SELECT %1 FROM ncf_RemisionesDetalle WHERE IdCompania = :c AND IdRegistro = :i")
                        .arg(QLatin1String(c.columna)),
                    {{"c", tdm_.Sesion.IdCompania}, {"i", qrDatos->item(celda->row(), 0)->data(Qt::UserRole)}});
                // Without this mark, putting the stored text back would come in here again as a
                // new edit.
                const auto leyendo = mientras(leyendo_, true);
                celda->setText(textoDeCelda(guardado, c.clase));
            } catch (const db::ErrorBaseDatos &e) { errorDeBase(e); }
            return;
        }
    } else {
        // A cleared date or amount is stored as a null of a definite type, not as zero.
        v = QVariant(c.clase == Clase::Fecha ? QMetaType(QMetaType::Int) : QMetaType(QMetaType::QString));
    }
    const QVariant id = qrDatos->item(celda->row(), 0)->data(Qt::UserRole);
    try {
        // The column name comes from the fixed list above, never from the user.
        tdm_.Velmar().modificar(QStringLiteral("UPDATE ncf_RemisionesDetalle SET %1 = :v WHERE IdCompania = :c AND "
                                               "IdRegistro = :i")
                                    .arg(QLatin1String(c.columna)),
                                {{"v", v}, {"c", tdm_.Sesion.IdCompania}, {"i", id}});
    } catch (const db::ErrorBaseDatos &e) {
        // The grid still holds the value that was not stored, so it is read again.
        errorDeBase(e);
        leer();
    }
}

// The new row gets just the four key columns that tie it to the current listing; the rest is typed
// in the grid and stored cell by cell.
void TfmDlgDatosNCF::agregarFila() {
    const ClaveListado k = clave();
    dxCrearArchivo->setEnabled(false);
    try {
        // The code is bound as text and the period as a number, so "202403" goes in as 202403.
        tdm_.Velmar().modificar(
            QStringLiteral("INSERT INTO ncf_RemisionesDetalle (IdCompania, Codigo_Informacion, "
                           "Rnc_Cedula_Empresa, Periodo) VALUES (:c, :k, :r, :p)"),
            {{"c", k.IdCompania}, {"k", QString::number(k.codigo)}, {"r", k.rnc}, {"p", k.periodo.toInt()}});
    } catch (const db::ErrorBaseDatos &e) {
        errorDeBase(e);
        return;
    }
    leer();
    // The cursor goes to the first visible column of the last row. That is column 0 for 609 alone;
    // for 606 it is column 1 and for 608 column 4.
    for (int i = 0; i < qrDatos->columnCount(); ++i)
        if (!gridDatos->isColumnHidden(i)) {
            gridDatos->setCurrentIndex(qrDatos->index(qrDatos->rowCount() - 1, i));
            break;
        }
}

void TfmDlgDatosNCF::borrarFila() {
    const QModelIndex actual = gridDatos->currentIndex();
    if (!actual.isValid() || !Mensajes::confirmar(QStringLiteral("¿Desea borrar este registro?"))) return;
    dxCrearArchivo->setEnabled(false);
    // Taken before leer(), which discards the items that hold the ids.
    const QVariant id = qrDatos->item(actual.row(), 0)->data(Qt::UserRole);
    try {
        tdm_.Velmar().modificar(
            QStringLiteral("DELETE FROM ncf_RemisionesDetalle WHERE IdCompania = :c AND IdRegistro = :i"),
            {{"c", tdm_.Sesion.IdCompania}, {"i", id}});
    } catch (const db::ErrorBaseDatos &e) { errorDeBase(e); }
    leer();
}

// Posts what is being typed in the focused control and says whether it was taken. Posting a cell
// runs celdaCambiada, which may set rehusada_, so the flag is cleared before and read after;
// exchange leaves it cleared for the next call.
bool TfmDlgDatosNCF::tomado() {
    rehusada_ = false;
    return tomarLoEnfocado(*this) && !std::exchange(rehusada_, false);
}

void TfmDlgDatosNCF::closeEvent(QCloseEvent *evento) {
    // A cell still being typed is stored as Enter stores it; one refused keeps the window open.
    if (!tomado()) return evento->ignore();
    QWidget::closeEvent(evento);
}

bool TfmDlgDatosNCF::eventFilter(QObject *objeto, QEvent *evento) {
    if (objeto == gridDatos) {
        // Entering an empty grid starts its first row.
        if (evento->type() == QEvent::FocusIn && qrDatos->rowCount() == 0 && !leyendo_) agregarFila();
        // Returning true keeps the key from the grid. The comparison of modifiers is exact, so
        // Delete alone, or together with Shift, goes on to the grid as usual.
        if (evento->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(evento);
            if (k->key() == Qt::Key_Insert) {
                agregarFila();
                return true;
            }
            if (k->key() == Qt::Key_Delete && k->modifiers() == Qt::ControlModifier) {
                borrarFila();
                return true;
            }
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

void TfmDlgDatosNCF::dxProcesarClick() {
    const ClaveListado k = clave();
    // Earlier corrections are lost by a rebuild: the user says so first.
    if (qrDatos->rowCount() > 0 &&
        !Mensajes::confirmar(QStringLiteral("Se reemplazarán las filas de este listado y se perderán sus correcciones. "
                                            "¿Desea continuar?")))
        return;
    // Rebuilt rows have not been validated.
    dxCrearArchivo->setEnabled(false);
    // The rows are read again whether or not the rebuild succeeded, so the grid shows what the
    // table holds.
    try {
        db::sp_ncf_Remisiones(tdm_.Velmar(), k.IdCompania, k.rnc, k.codigo, k.periodo.toInt());
    } catch (const db::ErrorBaseDatos &e) { errorDeBase(e); }
    leer();
}

void TfmDlgDatosNCF::dxValidarClick() {
    bbRecalcularClick();
    // A cell being typed into is posted first.
    gridDatos->setCurrentIndex(QModelIndex());
    // Reads after the pending cell has been posted, so the grid and the summary include it.
    leer();
    QList<QVariantHash> filas;
    try {
        // Validation takes the rows from the database, not the cell texts, because the file is
        // also built from stored data.
        filas = filasListado(tdm_.Velmar(), clave());
    } catch (const db::ErrorBaseDatos &e) {
        errorDeBase(e);
        return;
    }
    bool ok = false;
    const QString texto = validarFilasListado(codigo(), filas, &ok);
    // Comes last on purpose: posting a cell further up disables the action, and would undo this if
    // it ran later.
    dxCrearArchivo->setEnabled(ok);
    if (ok)
        Mensajes::informacion(texto);
    else
        Mensajes::preguntar(TipoMensaje::Advertencia, texto, QMessageBox::Ok);
}

// The content is built completely before the disk is touched, so a refused row or a database error
// leaves an earlier file of the same name as it was.
void TfmDlgDatosNCF::dxCrearArchivoClick() {
    const ClaveListado k = clave();
    // Without a configured folder the file goes to the user's home folder.
    const QString carpeta = configuracion(tdm_, "Carpeta", QDir::homePath());
    const QString ruta = QDir(carpeta).filePath(nombreArchivoFiscal(k.codigo, k.rnc, k.periodo));
    ArchivoFiscal a;
    try {
        a = archivoListado(tdm_.Velmar(), k);
    } catch (const db::ErrorBaseDatos &e) {
        errorDeBase(e);
        return;
    }
    leer();
    if (!a.ok()) {
        Mensajes::advertencia(QStringLiteral("No se creó el archivo. ") + a.error);
        return;
    }
    QString error;
    if (!guardarArchivoFiscal(ruta, a.bytes, &error)) {
        Mensajes::error(QStringLiteral("No se pudo escribir el archivo ") + QDir::toNativeSeparators(ruta) +
                        QStringLiteral(": ") + error);
        return;
    }
    Mensajes::informacion(QStringLiteral("Se ha creado el archivo ") + QDir::toNativeSeparators(ruta));
}

void TfmDlgDatosNCF::dxBarButton1Click() {
    // Does nothing when there is no main window.
    if (TfmMain *m = TfmMain::instance()) m->AbrirVentana(1400);
}

void TfmDlgDatosNCF::dxBarButton2Click() {
    QString ruta;
    try {
        ruta = tdm_.Velmar()
                   .valor(QStringLiteral("SELECT RutaReportes FROM Companias WHERE IdCompania = :c"),
                          {{"c", tdm_.Sesion.IdCompania}})
                   .toString();
    } catch (const db::ErrorBaseDatos &e) {
        errorDeBase(e);
        return;
    }
    // The spreadsheet query opens with the program the desktop associates with it; no shell.
    abrirUrl(QUrl::fromLocalFile(QDir(ruta).filePath(QStringLiteral("QryRemisionesNCF.dqy"))));
}

// Prints what the grid shows, column by column, without reading the listing again. The columns are
// those of the current type, without the information ones.
void TfmDlgDatosNCF::dxImprimirClick() {
    const ClaveListado k = clave();
    DisenoReporte d;
    d.nombre = QStringLiteral("ppRRep");
    d.titulo = QStringLiteral("REPORTE - DATOS NCF");
    d.etiquetas = {QStringLiteral("pplblFiltro")};
    d.horizontal = true;
    // "Listado" is an extra field that holds the listing's code in every row. Its value does not
    // change, so the whole report is one group and that group's footer is the grand total.
    QStringList campos{QStringLiteral("Listado")}, sumas;
    QList<int> usadas;
    const auto &cs = columnasGrilla();
    for (int i = 0; i < cs.size(); ++i) {
        if (gridDatos->isColumnHidden(i) || cs[i].clase == Clase::Info) continue;
        const QString campo = QString::fromLatin1(cs[i].columna);
        const bool monto = cs[i].clase == Clase::Monto;
        d.columnas.push_back({cs[i].tituloDe(), campo, monto ? 24.0 : 30.0, monto ? FormatoDinero : QString()});
        if (monto) sumas << campo;
        campos << campo;
        // Keeps the grid column behind each printed column. `campos` after its first entry,
        // d.columnas and `usadas` run in parallel, and the loop below fills each row in that same
        // order.
        usadas << i;
    }
    d.grupos = {{QStringLiteral("Listado"), QStringLiteral("TOTAL GENERAL"), {}, sumas}};
    FilasEnMemoria filas(campos);
    for (int r = 0; r < qrDatos->rowCount(); ++r) {
        // Sound: an amount cell holds what was stored or a text already read when it was typed.
        QVariantList fila{k.codigo};
        for (int i : usadas) {
            // A code column prints the bare code, "1" and not "1-RNC".
            const QString t = cs[i].clase == Clase::Codigo ? qrDatos->item(r, i)->data(RolCodigo).toString()
                                                           : qrDatos->item(r, i)->text();
            fila << (cs[i].clase == Clase::Monto ? QVariant::fromValue(leerImporte(t).value_or(Dinero()))
                                                 : QVariant(t));
        }
        filas.agregar(fila);
    }
    // The letterhead of the branch the listing's RNC belongs to (the session's when it is one of them).
    int deLaSucursal = tdm_.Sesion.IdSucursal;
    try {
        // Several branches may share an RNC. With session branch 3, matches 2 and 3 give 3, while
        // matches 2 and 5 give 2, the lowest. Without a match the session's branch stays.
        const QVariant id =
            tdm_.Velmar().valor(QStringLiteral("SELECT IdSucursal FROM Sucursales WHERE IdCompania = :c AND "
                                               "REPLACE(RNC, '-', '') = :r ORDER BY CASE WHEN IdSucursal = :s THEN 0 "
                                               "ELSE 1 END, IdSucursal"),
                                {{"c", tdm_.Sesion.IdCompania}, {"r", k.rnc}, {"s", tdm_.Sesion.IdSucursal}});
        if (!id.isNull()) deLaSucursal = id.toInt();
    } catch (const db::ErrorBaseDatos &e) {
        errorDeBase(e);
        return;
    }
    FilasEnMemoria sucursal = membreteDeSucursalComoFilas(tdm_, deLaSucursal);
    Informe informe(disenoDeReporte(d));
    informe.fijarPrincipal(filas);
    informe.agregarDatos(QStringLiteral("Sucursal"), sucursal);
    informe.fijarFechaHora(tdm_.FechaHoraServidor());
    informe.fijarTitulo(windowTitle());
    informe.fijarTexto(
        QStringLiteral("pplblFiltro"),
        QStringLiteral("Filtro: RNC = %1, Tipo = %2, Año = %3, Mes = %4")
            .arg(k.rnc, cmbTipo->currentText(), QString::number(seAno->entero()), cmbMes->currentText()));
    const auto paginas = informe.paginar();
    // When `salida` is set, it receives the pages instead of the real output.
    SalidaReal real;
    (salida ? *salida : real).vistaPreliminar(*paginas, windowTitle());
}

} // namespace velmar
