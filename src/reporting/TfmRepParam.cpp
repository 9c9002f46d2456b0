/*
 * Asks for a report's parameters in a dialog built from the report's catalogue rows, then runs its
 * queries and hands the finished pages to a preview window. EjecutarReporte drives it: Cargar
 * reads the report and its parameter rows and rebuilds the editors, the dialog is run until
 * accepted or cancelled, and Imprimir reads the report file, turns the editors' contents into
 * typed values, fetches the data and paginates. The methods share reporte_, filas_ and editores_.
 * An entry of editores_ pairs a widget with an index into filas_, so the two must be rebuilt
 * together.
 */
#include "TfmRepParam.h"
#include "AlSalir.h"

#include "ArchivoDiseno.h"
#include "CajaGiro.h"
#include "CajaNumero.h"
#include "DocumentoPaginado.h"
#include "Informe.h"
#include "LetrasEnDesplegable.h"
#include "ListaPaginada.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TfmPreview.h"
#include "TomaDelFoco.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

namespace velmar {

namespace {

// Dynamic property that marks the objects made for one report; the dialog's fixed widgets do not
// carry it, which is how BorrarControles tells them apart.
const char *const Etiqueta = "Tag";

// An object without the property gives an invalid QVariant, which reads as 0.
qint64 tagDe(const QObject *o) { return o->property(Etiqueta).toLongLong(); }

// The name as the backend keeps it, quoted: checked to exist before it is ever written.
QString citado(db::Conexion &cx, const QString &nombre) {
    // PostgreSQL folds unquoted names to lower case but takes quoted ones literally, so
    // "IdSucursal" has to be written "idsucursal" there. Quotes inside the name are not escaped: a
    // name from the catalogue must first pass FallaDeBusqueda.
    return u'"' + (cx.motor() == db::Motor::SQLite ? nombre : nombre.toLower()) + u'"';
}

// The lower-case column names of a table of the schema (not a view), in one look-up of the
// catalogue; empty when there is no such table.
QSet<QString> columnasDeTabla(db::Conexion &cx, const QString &tabla) {
    // Both queries leave views out. The PostgreSQL one also skips system columns (attnum below 1)
    // and dropped ones, and compares names as stored, in step with the lower-case form that citado
    // writes.
    const QString sql =
        cx.motor() == db::Motor::SQLite
            ? QStringLiteral("SELECT lower(c.name) FROM sqlite_master m, pragma_table_info(m.name) c WHERE m.type = "
                             "'table' AND lower(m.name) = lower(:t)")
            : QStringLiteral("SELECT a.attname FROM pg_catalog.pg_class t JOIN pg_catalog.pg_namespace n ON n.oid = "
                             "t.relnamespace JOIN pg_catalog.pg_attribute a ON a.attrelid = t.oid WHERE n.nspname = "
                             "current_schema() AND t.relname = lower(:t) AND t.relkind IN ('r', 'p') AND a.attnum > 0 "
                             "AND NOT a.attisdropped");
    QSet<QString> columnas;
    cx.recorrer(sql, {{"t", tabla}}, [&](const QSqlQuery &q) { columnas.insert(q.value(0).toString()); });
    return columnas;
}

// Delphi's comma text: items split at commas, each trimmed and unquoted.
QStringList textoConComas(const QString &texto) {
    // For example, the text "Uno", Dos,,Tres with quotes around the first item gives the three
    // items Uno, Dos and Tres.
    QStringList r;
    for (QString s : texto.split(u',', Qt::SkipEmptyParts)) {
        s = s.trimmed();
        // The size test keeps a lone quote from counting as both the opening and the closing one.
        if (s.size() >= 2 && s.front() == u'"' && s.back() == u'"') s = s.mid(1, s.size() - 2);
        // Items left blank by the trimming or unquoting go too, so callers get neither an empty
        // choice nor an empty column name.
        if (!s.isEmpty()) r << s;
    }
    return r;
}

} // namespace

// Builds only the parts common to all reports. The parameter editors come later from
// CrearControles, which places them by hand inside pnParametros, a panel without a layout.
TfmRepParam::TfmRepParam(TDM &tdm, QWidget *duenio) : QDialog(duenio), tdm_(tdm) {
    setObjectName(QStringLiteral("fmRepParam"));
    setWindowTitle(QStringLiteral("Parámetros del Reporte"));
    // Default dates, the recorded time of the run and the report's own date are all taken from
    // Reloj, so replacing it moves them together.
    Reloj = [] { return QDateTime::currentDateTime(); };
    setAutoFillBackground(true);
    QPalette p = palette();
    // ColorDialogos keeps red in its lowest byte and blue in the third: 0xC08040 is red 0x40,
    // green 0x80, blue 0xC0.
    p.setColor(QPalette::Window, QColor::fromRgb(tdm_.ColorDialogos & 0xFF, (tdm_.ColorDialogos >> 8) & 0xFF,
                                                 (tdm_.ColorDialogos >> 16) & 0xFF));
    setPalette(p);

    lbTitulo = new QLabel(QStringLiteral("Impresión de Reporte"), this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    QFont negrita = lbTitulo->font();
    negrita.setBold(true);
    lbTitulo->setFont(negrita);

    pnParametros = new QWidget(this);
    pnParametros->setObjectName(QStringLiteral("pnParametros"));
    lbSinParametros = new QLabel(QStringLiteral("No hay parámetros para este reporte."), pnParametros);
    lbSinParametros->setObjectName(QStringLiteral("lbSinParametros"));
    lbSinParametros->move(10, 5);
    lbSinParametros->hide();

    pnSucursales = new QGroupBox(QStringLiteral("Seleccion de Sucursales"), this);
    pnSucursales->setObjectName(QStringLiteral("pnSucursales"));
    wwDBGrid1 = new QTableWidget(0, 1, pnSucursales);
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    wwDBGrid1->setHorizontalHeaderLabels({QStringLiteral("Sucursal")});
    wwDBGrid1->horizontalHeader()->setStretchLastSection(true);
    wwDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    wwDBGrid1->setSelectionMode(QAbstractItemView::MultiSelection);
    wwDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The indicator button (the grid's corner) selects every branch.
    wwDBGrid1->setCornerButtonEnabled(false);
    auto *todas = new QPushButton(wwDBGrid1);
    todas->setObjectName(QStringLiteral("btTodasLasSucursales"));
    todas->setFlat(true);
    todas->setGeometry(0, 0, 20, 20);
    connect(todas, &QPushButton::clicked, this, &TfmRepParam::wwDBGrid1IButtonClick);
    auto *cajaSucursales = new QVBoxLayout(pnSucursales);
    cajaSucursales->addWidget(wwDBGrid1);
    // CrearControles adds this fixed height to the dialog's own when the report uses branches.
    pnSucursales->setFixedHeight(140);
    pnSucursales->hide();

    auto *botones = new QWidget(this);
    botones->setObjectName(QStringLiteral("pnBotones"));
    btVista = new QPushButton(QStringLiteral("&Vista"), botones);
    btVista->setObjectName(QStringLiteral("btVista"));
    btCancelar = new QPushButton(QStringLiteral("Cancelar"), botones);
    btCancelar->setObjectName(QStringLiteral("btCancelar"));
    // Enter moves between the editors; only a click or the accelerator runs the report.
    for (QPushButton *b : {btVista, btCancelar}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // A number typed that does not read is said, and nothing runs.
    connect(btVista, &QPushButton::clicked, this, [this] {
        if (tomarLoEnfocado(*this)) accept();
    });
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto *filaBotones = new QHBoxLayout(botones);
    filaBotones->addStretch();
    filaBotones->addWidget(btVista);
    filaBotones->addWidget(btCancelar);
    botones->setFixedHeight(40);

    auto *caja = new QVBoxLayout(this);
    caja->addWidget(lbTitulo);
    caja->addWidget(pnParametros, 1);
    caja->addWidget(pnSucursales);
    caja->addWidget(botones);
}

// Works from the first of the month, so month lengths and year ends need no special case. With
// 15/02/2024 as today, @BM is 01/02/2024, @EM is 29/02/2024 (1 March less a day) and @MA is
// 01/01/2024. Case and outer spaces do not matter; other text gives nullopt and the caller picks
// the fallback.
std::optional<QDate> TfmRepParam::FechaDeClave(const QString &clave, QDate hoy) {
    const QString c = clave.trimmed().toUpper();
    const QDate inicio(hoy.year(), hoy.month(), 1);
    if (c == QLatin1String("@T")) return hoy;
    if (c == QLatin1String("@BM")) return inicio;
    if (c == QLatin1String("@EM")) return inicio.addMonths(1).addDays(-1);
    if (c == QLatin1String("@MA")) return inicio.addMonths(-1);
    return std::nullopt;
}

// Returns false when the id is not a whole number or has no row in Reportes. Both are found out
// before any member changes, so the report loaded earlier stays as it was.
bool TfmRepParam::Cargar(const QString &IdReporte) {
    db::Conexion &cx = tdm_.Velmar();
    bool numero = false;
    const int id = IdReporte.trimmed().toInt(&numero);
    const auto fila = numero ? cx.primeraFila(QStringLiteral("SELECT * FROM Reportes WHERE IdReporte = :pReporte"),
                                              {{"pReporte", id}})
                             : std::nullopt;
    if (!fila) return false;
    reporte_ = *fila;
    // The session's values are built at login; a session without them builds them now.
    if (tdm_.ParametrosReporte.size() < 10) tdm_.CrearParametrosReporte();
    filas_.clear();
    // The order matters beyond looks: a row's position in filas_ fixes the place of its editor,
    // its tag and the index kept in editores_.
    cx.recorrer(QStringLiteral("SELECT * FROM DetReportes WHERE IdReporte = :pReporte ORDER BY IdDetReporte"),
                {{"pReporte", id}}, [this](const QSqlQuery &q) {
                    const QSqlRecord r = q.record();
                    auto texto = [&](const char *c) { return r.value(QLatin1String(c)).toString(); };
                    Fila f;
                    f.Titulo = texto("Titulo");
                    // Trimmed and upper-cased once here, because the later tests compare the type
                    // exactly.
                    f.Tipo = texto("Tipo").trimmed().toUpper();
                    f.PorDefecto = texto("PorDefecto");
                    f.Opciones = texto("Opciones");
                    f.Alias = texto("Alias");
                    f.Tabla = texto("Tabla");
                    f.CrValor = texto("CrValor");
                    f.LkFirstLast = texto("LkFirstLast");
                    f.Ancho = r.value(QLatin1String("Ancho")).toInt();
                    f.Visible = r.value(QLatin1String("Visible")).toBool();
                    f.LkFtCompania = r.value(QLatin1String("LkFtCompania")).toBool();
                    f.LkFtSucursal = r.value(QLatin1String("LkFtSucursal")).toBool();
                    filas_.push_back(f);
                });
    lbTitulo->setText(reporte_.value(QLatin1String("Nombre")).toString());
    // The old editors go before the new ones are made: CrearControles only appends to editores_,
    // whose old indices refer to the rows just replaced.
    BorrarControles();
    CrearControles();
    return true;
}

// Does nothing more when the report cannot be loaded or the dialog is cancelled; in neither case
// is a run recorded.
void TfmRepParam::EjecutarReporte(const QString &IdReporte) {
    if (!Cargar(IdReporte)) return;
    if (Mensajes::ejecutar(*this) != QDialog::Accepted) return;
    // The run is recorded before the report is opened, so a failed run still shows.
    tdm_.Velmar().ejecutar(QStringLiteral("UPDATE Reportes SET UltImpresion = :t WHERE IdReporte = :pReporte"),
                           {{"t", Reloj()}, {"pReporte", reporte_.value(QLatin1String("idReporte"))}});
    // Closing the dialog does not destroy its editors, so the values can still be read from them
    // here.
    Imprimir();
}

void TfmRepParam::BorrarControles() {
    // Emptied first, since it holds plain pointers to widgets about to be deleted.
    editores_.clear();
    // The search starts afresh after each deletion. Deleting a look-up box also deletes its tagged
    // ListaPaginada child, so a list of children taken earlier could hold a dangling pointer.
    for (bool queda = true; queda;) {
        queda = false;
        for (QObject *o : findChildren<QObject *>())
            if (tagDe(o) > 9999) {
                o->setParent(nullptr);
                delete o;
                queda = true;
                break;
            }
    }
}

// Fills the branch grid if the report uses it, then lays out one line per visible parameter and
// sizes the dialog to fit. It expects BorrarControles to have run.
void TfmRepParam::CrearControles() {
    const auto espera = cursorDeEspera();
    db::Conexion &cx = tdm_.Velmar();
    wwDBGrid1->setRowCount(0);
    const bool sucursales = reporte_.value(QLatin1String("UsarSucursales")).toBool();
    pnSucursales->setVisible(sucursales);
    if (sucursales) {
        int fila = 0;
        cx.recorrer(QStringLiteral("SELECT IdSucursal, SucursalNombre as Nombre FROM Sucursales WHERE IdCompania = "
                                   ":pCompania ORDER BY IdSucursal"),
                    {{"pCompania", tdm_.Sesion.IdCompania}}, [&](const QSqlQuery &q) {
                        auto *item = new QTableWidgetItem(q.value(1).toString());
                        // The grid shows only the name; the id travels in UserRole, where
                        // AsignarParametros reads it back.
                        item->setData(Qt::UserRole, q.value(0).toInt());
                        wwDBGrid1->insertRow(fila);
                        wwDBGrid1->setItem(fila++, 0, item);
                    });
        // The session's own branch starts selected, so accepting without touching the grid covers
        // that branch.
        for (int i = 0; i < wwDBGrid1->rowCount(); ++i)
            if (wwDBGrid1->item(i, 0)->data(Qt::UserRole).toInt() == tdm_.Sesion.IdSucursal) {
                const QModelIndex fila = wwDBGrid1->model()->index(i, 0);
                // NoUpdate moves the current cell without touching the selection; the next call
                // then selects the row explicitly.
                wwDBGrid1->selectionModel()->setCurrentIndex(fila, QItemSelectionModel::NoUpdate);
                wwDBGrid1->selectionModel()->select(fila, QItemSelectionModel::Select | QItemSelectionModel::Rows);
            }
    }

    // W is the width of the label column. An SL row has no label but adds 1, so a report with only
    // SL rows still has W above 0 and gets its entries in editores_. Titles 80 and 120 wide with
    // an SL row between them give 80, 81, then 120.
    int W = 0;
    const QFontMetrics medida(font());
    for (const Fila &f : filas_)
        W = f.Tipo.startsWith(QLatin1String("SL")) ? W + 1 : std::max(W, medida.horizontalAdvance(f.Titulo));
    lbSinParametros->setVisible(W == 0);
    int V = 5;
    if (W > 0) {
        for (int n = 0; n < int(filas_.size()); ++n) {
            const Fila &f = filas_[size_t(n)];
            // The row number is appended as digits: row 0 gets 99990 and row 12 gets 999912, all
            // above the 9999 that BorrarControles tests for.
            const qint64 tag = QStringLiteral("9999%1").arg(n).toLongLong();
            // The hidden box is not where the value comes from. Its entry in editores_ makes
            // AsignarParametros visit the row and take the value from the session's list.
            if (f.Tipo.startsWith(QLatin1String("SL"))) {
                auto *oculto = new QLineEdit(f.Titulo, pnParametros);
                oculto->setProperty(Etiqueta, tag);
                oculto->setGeometry(0, 0, W, oculto->sizeHint().height());
                oculto->hide();
                editores_.push_back({oculto, n});
                continue;
            }
            // Such a row gets no entry in editores_, so AsignarParametros sets nothing for it. SL
            // rows were dealt with above and do not depend on Visible.
            if (!f.Visible) continue;
            auto *etiqueta = new QLabel(f.Titulo, pnParametros);
            etiqueta->setProperty(Etiqueta, tag);
            etiqueta->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            QWidget *editor = crearEditor(f, n, tag);
            editor->setProperty(Etiqueta, tag);
            // The height comes from the size hint, while the width set by crearEditor is kept.
            // With editors 24 high the lines start at 5, 32 and 59.
            const int alto = editor->sizeHint().height();
            editor->move(10 + W + 15, V);
            editor->resize(editor->width(), alto);
            etiqueta->setGeometry(10, V + 2, W, alto - 2);
            etiqueta->setBuddy(editor);
            etiqueta->show();
            editor->show();
            editores_.push_back({editor, n});
            V += alto + 3;
        }
    }
    pnParametros->setMinimumHeight(V);
    // Button row, spacing, branch grid and a margin for title and borders. With V at 59 this gives
    // 172, or 312 with the branch grid of 140.
    const int alto = V + 40 + 3 + (sucursales ? pnSucursales->height() : 0) + 70;
    // The width can grow from one report to the next but does not shrink; it is at least W + 285.
    resize(std::max(width(), 10 + W + 15 + 260), alto);
}

// Chooses the widget from the row's type, with a plain text box for types not listed.
// AsignarParametros later reads the value by widget class, so a new kind of editor needs a branch
// there as well.
QWidget *TfmRepParam::crearEditor(const Fila &f, int, qint64 tag) {
    // A width of zero or less in the catalogue means the editor's default.
    const auto ancho = [&](int porDefecto) { return f.Ancho > 0 ? f.Ancho : porDefecto; };
    const QDate hoy = Reloj().date();
    if (f.Tipo == QLatin1String("D")) {
        auto *e = new QDateEdit(pnParametros);
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        e->setCalendarPopup(true);
        // Empty text or an unknown key falls back to today.
        e->setDate(FechaDeClave(f.PorDefecto, hoy).value_or(hoy));
        e->resize(ancho(e->sizeHint().width()), e->sizeHint().height());
        return e;
    }
    if (f.Tipo == QLatin1String("I")) {
        // The way the default is written decides the decimals: "0.00" gives two, "0" gives none.
        auto *e = new CajaGiro(f.PorDefecto.contains(u'.') ? 2 : 0, pnParametros);
        e->setTitulo(f.Titulo.trimmed());
        bool ok = false;
        const int minimo = f.Alias.trimmed().toInt(&ok);
        e->setMinimum(ok ? minimo : -999999999);
        const int maximo = f.Tabla.trimmed().toInt(&ok);
        e->setMaximum(ok ? maximo : 999999999);
        // @M and @Y stand for the current month and year. Other text is read as a number, and text
        // that does not read gives 0.
        const QString d = f.PorDefecto.trimmed().toUpper();
        e->setValue(d == QLatin1String("@M")   ? hoy.month()
                    : d == QLatin1String("@Y") ? hoy.year()
                                               : f.PorDefecto.trimmed().toDouble());
        e->resize(ancho(100), e->sizeHint().height());
        return e;
    }
    if (f.Tipo == QLatin1String("CB")) {
        auto *e = new QCheckBox(pnParametros);
        // Only a capital T ticks the box; any other default leaves it clear.
        e->setChecked(f.PorDefecto.trimmed() == QLatin1String("T"));
        e->resize(e->sizeHint());
        return e;
    }
    if (f.Tipo == QLatin1String("CO")) {
        auto *e = new QComboBox(pnParametros);
        e->addItems(textoConComas(f.Opciones));
        // findText gives -1 when the default is not among the options, which leaves the box with
        // nothing chosen.
        e->setCurrentIndex(e->findText(f.PorDefecto));
        e->resize(ancho(150), e->sizeHint().height());
        return e;
    }
    if (f.Tipo.startsWith(QLatin1String("LK"))) {
        QWidget *e = crearBusqueda(f, tag);
        e->resize(ancho(150), e->sizeHint().height());
        return e;
    }
    auto *e = new QLineEdit(f.PorDefecto, pnParametros);
    e->resize(ancho(150), e->sizeHint().height());
    return e;
}

// Returns the message to show, or an empty string when the table, the key column and the listed
// columns all exist. The catalogue is asked only about a well-formed table name, and columns are
// compared without regard to case.
QString TfmRepParam::FallaDeBusqueda(db::Conexion &cx, const QString &titulo, const QString &tablaEscrita,
                                     const QString &claveEscrita, const QString &opciones) {
    const QString tabla = tablaEscrita.trimmed();
    const QSet<QString> columnas = db::esIdentificador(tabla) ? columnasDeTabla(cx, tabla) : QSet<QString>();
    if (columnas.isEmpty()) return QStringLiteral("La tabla \"%1\" del parámetro \"%2\" no existe.").arg(tabla, titulo);
    for (const QString &c : QStringList{claveEscrita.trimmed()} + textoConComas(opciones))
        if (!db::esIdentificador(c) || !columnas.contains(c.toLower()))
            return QStringLiteral("El campo \"%1\" del parámetro \"%2\" no existe en %3.").arg(c, titulo, tabla);
    return {};
}

// Inline completion on the key column: the typed prefix finds its first row through the list,
// which reads further pages only as far as that row. Deleting never completes again. With the list
// open its letters and Backspace are typed into the box all the same, and the highlight goes to the
// row they complete to.
static void completarEnLinea(QComboBox &caja, ListaPaginada &lista) {
    QLineEdit *linea = caja.lineEdit();
    tomarTeclasDelDesplegable(caja, [&caja, linea](QKeyEvent &e) {
        if (e.key() != Qt::Key_Backspace && !esLetraTecleada(e)) return false;
        QCoreApplication::sendEvent(linea, &e);
        if (caja.currentIndex() >= 0)
            caja.view()->setCurrentIndex(caja.model()->index(caja.currentIndex(), caja.modelColumn()));
        return true;
    });
    // Holds the text as last typed, without the completed part. It is shared because the handler
    // outlives this function and must change it between calls.
    auto tecleado = std::make_shared<QString>();
    QObject::connect(linea, &QLineEdit::textEdited, &caja, [&caja, &lista, linea, tecleado](const QString &texto) {
        // After typing "Ma" the box may show "Maria" with "ria" selected. Backspace removes the
        // selection and leaves "Ma", equal to the remembered text, so equality must count as
        // deleting or the ending would come straight back.
        const bool borrando = texto.size() <= tecleado->size() && tecleado->startsWith(texto);
        *tecleado = texto;
        if (borrando || texto.isEmpty()) return;
        const int fila = lista.localizar(caja.modelColumn(), texto);
        if (fila < 0) return;
        caja.setCurrentIndex(fila);
        // Choosing the row puts its full text in the box. Selecting from the end of the typed
        // part, here the 3 letters of "ria" from position 2, lets the next letter replace the
        // completion.
        const int resto = int(linea->text().size()) - int(texto.size());
        if (resto > 0) linea->setSelection(int(texto.size()), resto);
    });
}

// Builds a look-up over the table the row names. When a name does not exist the user is told and
// gets an empty editable box, so the caller has a widget to place either way.
QWidget *TfmRepParam::crearBusqueda(const Fila &f, qint64 tag) {
    auto *e = new QComboBox(pnParametros);
    e->setEditable(true);
    e->setInsertPolicy(QComboBox::NoInsert);
    // A completer over the lazy list would read every page of it; completion goes by hand.
    e->setCompleter(nullptr);
    db::Conexion &cx = tdm_.Velmar();
    const QString tabla = f.Tabla.trimmed();
    const QString clave = f.PorDefecto.trimmed();
    const QStringList mostrados = textoConComas(f.Opciones);
    // Names come from the catalogue row: only names of the schema are written, quoted.
    if (const QString falla = FallaDeBusqueda(cx, f.Titulo, f.Tabla, f.PorDefecto, f.Opciones); !falla.isEmpty()) {
        Mensajes::advertencia(falla);
        return e;
    }
    // The key goes first because the box works on model column 0: what it holds and passes on is
    // the key, while the other columns only help to choose in the list.
    std::vector<ColumnaLista> columnas{{citado(cx, clave), {}}};
    QStringList orden;
    for (const QString &c : mostrados) {
        columnas.push_back({citado(cx, c), {}});
        orden << citado(cx, c);
    }
    QStringList nombres;
    for (const ColumnaLista &c : columnas)
        nombres << c.nombre;
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(nombres.join(QStringLiteral(", ")), citado(cx, tabla));
    db::Parametros parametros;
    QStringList filtros;
    // Slot 0 is the company and slot 1 the branch. A missing or non-numeric slot reads as 0.
    const auto slot = [&](int k) { return tdm_.ParametrosReporte.value(k).toInt(); };
    if (f.LkFtCompania) {
        filtros << citado(cx, QStringLiteral("IdCompania")) + QStringLiteral(" = :pCompania");
        parametros.push_back({"pCompania", slot(0)});
    }
    if (f.LkFtSucursal) {
        filtros << citado(cx, QStringLiteral("IdSucursal")) + QStringLiteral(" = :pSucursal");
        parametros.push_back({"pSucursal", slot(1)});
    }
    if (!filtros.isEmpty()) sql += QStringLiteral(" WHERE ") + filtros.join(QStringLiteral(" AND "));
    // With no columns to show, the key gives the order; the LKD query below needs at least one
    // name there.
    if (orden.isEmpty()) orden << citado(cx, clave);
    // Read a page at a time as the list or the completer reaches further rows.
    auto *lista = new ListaPaginada(cx, columnas, e);
    // The key is added as the last sort column so that rows with equal names keep a fixed order;
    // otherwise a row could repeat or go missing between pages.
    lista->consultar(sql, parametros, (orden + QStringList{citado(cx, clave)}).join(QStringLiteral(", ")));
    lista->setProperty(Etiqueta, tag);
    auto *vista = new QTableView(e);
    vista->horizontalHeader()->hide();
    vista->verticalHeader()->hide();
    vista->setSelectionBehavior(QAbstractItemView::SelectRows);
    e->setView(vista);
    e->setModel(lista);
    e->setModelColumn(0);
    completarEnLinea(*e, *lista);
    // Attaching a model can leave its first row chosen. The box must start blank, since
    // AsignarValor passes a blank look-up as "*".
    e->setCurrentIndex(-1);
    e->setEditText(QString());
    // LKD starts on a row instead of blank: the first in list order when LkFirstLast is P,
    // otherwise the last, found by reversing the sort columns and taking one row. It uses the same
    // filters and parameters as the list, so the default belongs to the rows offered.
    if (f.Tipo == QLatin1String("LKD")) {
        QStringList inverso;
        for (const QString &c : orden)
            inverso << c + QStringLiteral(" DESC");
        const QString primero = cx.dialecto().limite(
            QStringLiteral("SELECT %1 FROM %2").arg(citado(cx, clave), citado(cx, tabla)) +
                (filtros.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filtros.join(QStringLiteral(" AND "))) +
                QStringLiteral(" ORDER BY ") +
                (f.LkFirstLast.trimmed() == QLatin1String("P") ? orden : inverso).join(QStringLiteral(", ")),
            1);
        e->setEditText(cx.valor(primero, parametros).toString());
    }
    return e;
}

void TfmRepParam::wwDBGrid1IButtonClick() { wwDBGrid1->selectAll(); }

void TfmRepParam::keyPressEvent(QKeyEvent *evento) {
    if ((evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) &&
        !(evento->modifiers() & Qt::ShiftModifier)) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(evento);
}

// Only the file name stored in the catalogue counts; the folder is the session's RutaReportes.
// "C:\Reportes\ventas.vrep" becomes "ventas.vrep", with backslashes turned first because QFileInfo
// does not split at them on other platforms. A failure is told to the user and gives nullopt.
std::optional<ArchivoReporte> TfmRepParam::AbrirReporte() {
    const QString nombre =
        QFileInfo(reporte_.value(QLatin1String("Reporte")).toString().replace(u'\\', u'/')).fileName();
    const QString ruta = tdm_.Sesion.RutaReportes + QStringLiteral("/") + nombre;
    if (!nombre.endsWith(QLatin1String(".vrep"), Qt::CaseInsensitive)) {
        Mensajes::preguntar(TipoMensaje::Advertencia, QStringLiteral("formato no soportado: ") + ruta, QMessageBox::Ok);
        return std::nullopt;
    }
    QFile archivo(ruta);
    if (nombre.isEmpty() || !archivo.exists()) {
        Mensajes::preguntar(TipoMensaje::Advertencia, QStringLiteral("No se encontro archivo ") + ruta,
                            QMessageBox::Ok);
        return std::nullopt;
    }
    QString razon;
    std::optional<ArchivoReporte> r;
    // At most 8 MiB are read into memory.
    if (archivo.open(QIODevice::ReadOnly))
        r = leerReporte(archivo.read(8 * 1024 * 1024), &razon);
    else
        razon = archivo.errorString();
    if (!r) Mensajes::advertencia(QStringLiteral("No fue posible leer el reporte %1.\r\n%2").arg(ruta, razon));
    return r;
}

// Converts one text to the type the report file declares and stores it under the file's spelling
// of the name. A parameter the file does not declare is skipped and counts as success; false means
// a failed conversion, already reported. A later row for the same parameter replaces the earlier
// value.
bool TfmRepParam::AsignarValor(const ArchivoReporte &archivo, const Fila &f, const QString &valor,
                               QHash<QString, QVariantList> &valores) {
    const CampoParametro *campo = archivo.parametro(f.CrValor.trimmed());
    if (!campo) return true;
    QString texto = valor;
    // Blank input becomes a value the conversion can take: "*" for a look-up or a text parameter,
    // "0" for an S row whose parameter has another type.
    if (f.Tipo == QLatin1String("S") && texto.isEmpty())
        texto = campo->tipo == TipoValor::Texto ? QStringLiteral("*") : QStringLiteral("0");
    else if (f.Tipo.startsWith(QLatin1String("LK")) && texto.isEmpty())
        texto = QStringLiteral("*");
    QString razon;
    const auto v = convertirValor(campo->tipo, texto, &razon);
    if (!v) {
        Mensajes::advertencia(razon);
        return false;
    }
    valores.insert(campo->nombre, {*v});
    return true;
}

// Fills valores from the editors and the branch grid, stopping at the first value that does not
// convert.
bool TfmRepParam::AsignarParametros(const ArchivoReporte &archivo, QHash<QString, QVariantList> &valores) {
    for (const auto &[editor, n] : editores_) {
        const Fila &f = filas_[size_t(n)];
        if (f.CrValor.trimmed().isEmpty()) continue;
        QString texto;
        // The digits after SL are the index in the session's list: "SL4" takes entry 4, and an
        // index past the end gives empty text.
        if (f.Tipo.startsWith(QLatin1String("SL")))
            texto = tdm_.ParametrosReporte.value(f.Tipo.mid(2).toInt());
        else if (auto *c = qobject_cast<QCheckBox *>(editor))
            texto = c->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
        else if (auto *g = qobject_cast<CajaGiro *>(editor))
            // The value's own text ("1500", "2.25"), not the one typed ("1,500").
            texto = QString::number(g->value(), 'f', g->decimals());
        else if (auto *d = qobject_cast<QAbstractSpinBox *>(editor))
            texto = d->text();
        else if (auto *co = qobject_cast<QComboBox *>(editor))
            texto = co->currentText();
        else if (auto *l = qobject_cast<QLineEdit *>(editor))
            texto = l->text();
        // Only trailing spaces go. Text made of spaces alone ends up empty and gets the
        // blank-input treatment in AsignarValor.
        while (texto.endsWith(u' '))
            texto.chop(1);
        if (!AsignarValor(archivo, f, texto, valores)) return false;
    }
    if (reporte_.value(QLatin1String("UsarSucursales")).toBool()) {
        QString nombre = reporte_.value(QLatin1String("crParametroSucursal")).toString();
        while (nombre.endsWith(u' '))
            nombre.chop(1);
        if (const CampoParametro *campo = archivo.parametro(nombre)) {
            // Unlike the other parameters this one can hold several values, one per selected
            // branch. With none selected, an empty list is stored.
            QVariantList lista;
            for (int i = 0; i < wwDBGrid1->rowCount(); ++i)
                if (wwDBGrid1->item(i, 0)->isSelected()) {
                    const auto v = convertirValor(campo->tipo, wwDBGrid1->item(i, 0)->data(Qt::UserRole).toString());
                    if (v) lista << *v;
                }
            valores.insert(campo->nombre, lista);
        }
    }
    return true;
}

// The preview is shown before anything is read, so a failure further on leaves it open without a
// document.
void TfmRepParam::Imprimir() {
    const QString nombre = reporte_.value(QLatin1String("Nombre")).toString();
    auto *vista = new TfmPreview;
    vista->setWindowTitle(QStringLiteral("Vista Preliminar - ") + nombre);
    fmPreview = vista;
    vista->mostrar();
    const auto archivo = AbrirReporte();
    if (!archivo) return;
    QHash<QString, QVariantList> valores;
    if (!AsignarParametros(*archivo, valores)) return;
    vista->valores = valores;

    db::Conexion &cx = tdm_.Velmar();
    // Entry i belongs to archivo->datos[i]. The rows are held in memory because pagination reads
    // them after the transaction has ended.
    std::vector<std::unique_ptr<FilasEnMemoria>> datos;
    // Carried out of the block so that the message appears once the transaction and the wait
    // cursor are gone.
    QString error;
    {
        const auto espera = cursorDeEspera();
        // The statements read; whatever they did is rolled back.
        db::Transaccion lectura(cx);
        try {
            for (const DatosReporte &d : archivo->datos) {
                const ConsultaPreparada c = prepararConsulta(d.consulta, *archivo, valores);
                QSqlQuery q = cx.ejecutar(c.sql, c.parametros);
                QStringList campos;
                const QSqlRecord r = q.record();
                // Field names are taken from the result itself, so a query that returns no rows
                // still offers its fields to the design check.
                for (int i = 0; i < r.count(); ++i)
                    campos << r.fieldName(i);
                auto filas = std::make_unique<FilasEnMemoria>(campos);
                while (q.next()) {
                    QVariantList f;
                    for (int i = 0; i < r.count(); ++i)
                        f << q.value(i);
                    filas->agregar(std::move(f));
                }
                datos.push_back(std::move(filas));
            }
        } catch (const db::ErrorBaseDatos &e) { error = e.mensaje() + QStringLiteral("\r\n") + e.mensajeServidor(); }
    }
    if (!error.isEmpty()) return Mensajes::advertencia(error);

    // Serves as the main source when the report has no unnamed data set. It is declared before
    // informe, so it is destroyed after it.
    FilasEnMemoria sinFilas({});
    FuenteDatos *principal = &sinFilas;
    CamposDatos campos;
    Informe informe(archivo->diseno);
    for (size_t i = 0; i < datos.size(); ++i) {
        // The unnamed data set drives the report as its main source; the named ones are added
        // under their names.
        const QString &n = archivo->datos[i].nombre;
        campos.insert(n, datos[i]->campos());
        if (n.isEmpty())
            principal = datos[i].get();
        else
            informe.agregarDatos(n, *datos[i]);
    }
    // The design check gets an entry for the main source even when there is none, with no fields
    // in it.
    if (!campos.contains(QString())) campos.insert(QString(), {});
    // Checked before paginating, so a design that names an unknown field stops with a message
    // instead of producing pages.
    const QString falta = campoFaltante(archivo->diseno, campos);
    if (!falta.isEmpty())
        return Mensajes::advertencia(
            QStringLiteral("El diseño %1 usa el campo \"%2\", que no existe en los datos.").arg(nombre, falta));
    informe.fijarPrincipal(*principal);
    informe.fijarTitulo(nombre);
    informe.fijarFechaHora(Reloj());
    vista->asignarDocumento(informe.paginar(), nombre);
}

} // namespace velmar
