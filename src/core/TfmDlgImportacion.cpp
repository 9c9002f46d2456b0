/*
 * Edits the thirteen import fields of a document and can fill them from DBF files. The `Columnas`
 * table drives the whole dialog: the editors are built from it, and `poner` and `Datos` use it to
 * move values in and out. `Mostrar` loads the caller's values and runs the dialog, and the caller
 * then takes the result from `Datos`. Both file readers finish reading before they clear and
 * refill the fields, and turn codes into names through database lookups that give an empty text
 * when they fail. Nothing here writes to the database.
 */
#include "TfmDlgImportacion.h"

#include "Caracteres.h"
#include "Dialogos.h"
#include "LimiteDeCaracteres.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TNetGradient.h"
#include "TablaDbf.h"
#include "TfmDlgManifiesto.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QToolBar>
#include <QVBoxLayout>

namespace velmar {

using D = DatosImportacion;
using plataforma::ErrorDbf;
using plataforma::TablaDbf;

// Each entry ties a column's name to its member and its greatest length in characters. The order
// is shared with `etiquetas` and `editores_`, so an entry added or moved here must be matched
// there, along with the count of 13. Captions do not follow the names: `GM_No` is shown as "No.
// Expediente:" and `GM_ExpedienteNo` as "No. B/L  AWB:".
const std::array<D::Columna, 13> DatosImportacion::Columnas = {{
    {"GM_No", &D::GM_No, 50},
    {"GM_ExpedienteNo", &D::GM_ExpedienteNo, 50},
    {"GM_PlanillaNo", &D::GM_PlanillaNo, 50},
    {"GM_Transportista", &D::GM_Transportista, 50},
    {"GM_Refencia", &D::GM_Refencia, 5000},
    {"GM_PuertoDeLlegada", &D::GM_PuertoDeLlegada, 50},
    {"GM_FechaLlegada", &D::GM_FechaLlegada, 50},
    {"GM_FechaDespacho", &D::GM_FechaDespacho, 50},
    {"GM_Origen", &D::GM_Origen, 50},
    {"GM_Destino", &D::GM_Destino, 50},
    {"GM_Contenido", &D::GM_Contenido, 50},
    {"GM_CantidadDeBultos", &D::GM_CantidadDeBultos, 50},
    {"GM_Peso", &D::GM_Peso, 50},
}};

namespace {

// The caption of each column, in the same order.
constexpr const char *etiquetas[13] = {
    "No. Expediente:",    "No. B/L  AWB:",    "No. Planilla:",   "Transporte:", "Referencia:",
    "Puerto de llegada:", "Fecha llegada:",   "Fecha despacho:", "Origen:",     "Destino:",
    "Contenido:",         "Cant. de Bultos:", "Peso:",
};

// Finds a column by comparing member pointers: `&D::GM_Peso` gives 12. A member missing from the
// table gives -1, which `poner` would use as an index unchecked, so its callers must pass only
// members listed there.
int indice(QString D::*columna) {
    for (int i = 0; i < 13; ++i)
        if (D::Columnas[i].valor == columna) return i;
    return -1;
}

// The manifest's files are named in capitals; a copy on a case-sensitive disk may not be.
QString enCarpeta(const QDir &carpeta, const QString &nombre) {
    for (const QString &archivo : carpeta.entryList(QDir::Files))
        if (archivo.compare(nombre, Qt::CaseInsensitive) == 0) return carpeta.filePath(archivo);
    // With no match in any capitalisation, the path is built from the name as given.
    return carpeta.filePath(nombre);
}

} // namespace

TfmDlgImportacion::TfmDlgImportacion(TDM &tdm, QWidget *padre)
    : QDialog(padre), ngTitulo(new TNetGradient(this)), tbBarra(new QToolBar(this)), tdm_(tdm) {
    setWindowTitle(QStringLiteral("Importación"));
    const int color = tdm_.ColorDocumento(4).toInt();
    pintarFondo(*this, color);
    ngTitulo->setObjectName(QStringLiteral("ngTitulo"));
    ngTitulo->setCaption(QStringLiteral("Importación"));
    // The title's gradient ends in the dialog's own background colour, so the two blend.
    ngTitulo->setEndColor(color);
    tbBarra->setObjectName(QStringLiteral("tbBarra"));
    const auto accion = [this](const char *texto, const char *nombre, void (TfmDlgImportacion::*alPulsar)()) {
        QAction *a = tbBarra->addAction(QString::fromUtf8(texto));
        a->setObjectName(QString::fromLatin1(nombre));
        connect(a, &QAction::triggered, this, alPulsar);
        return a;
    };
    dxImportacion = accion("Leer importación", "dxImportacion", &TfmDlgImportacion::dxImportacionClick);
    dxManifiesto = accion("Leer Manifiesto", "dxManifiesto", &TfmDlgImportacion::dxManifiestoClick);
    dxLimpiar = accion("Limpiar", "dxLimpiar", &TfmDlgImportacion::dxLimpiarClick);
    dxGrabar = accion("Grabar", "dxGrabar", &TfmDlgImportacion::dxGrabarClick);

    auto *rejilla = new QGridLayout;
    // The same `i` picks the column, its caption, its slot in `editores_` and its row in the grid.
    for (int i = 0; i < 13; ++i) {
        const D::Columna &c = D::Columnas[i];
        QWidget *editor;
        // The one field with several lines. It takes text of any length while typing, and `Datos`
        // cuts it when it is read.
        if (c.valor == &D::GM_Refencia) {
            editor = new QPlainTextEdit(this);
            editor->setMinimumHeight(60);
        } else {
            auto *linea = new QLineEdit(this);
            limitarCaracteres(linea, c.largo);
            editor = linea;
        }
        // The column's name doubles as the widget's object name.
        editor->setObjectName(QString::fromLatin1(c.nombre));
        editores_[i] = editor;
        auto *etiqueta = new QLabel(QString::fromUtf8(etiquetas[i]), this);
        etiqueta->setBuddy(editor);
        rejilla->addWidget(etiqueta, i, 0, Qt::AlignTop);
        rejilla->addWidget(editor, i, 1);
        if (c.valor == &D::GM_Refencia) rejilla->addWidget(new QLabel(QStringLiteral("(Furgones)"), this), i, 2);
    }
    auto *caja = new QVBoxLayout(this);
    caja->addWidget(ngTitulo);
    caja->addWidget(tbBarra);
    caja->addLayout(rejilla);
    enterPasaAlSiguiente(*this);
    resize(480, 520);
}

// Overwrites all thirteen fields with the caller's values, so nothing remains from an earlier
// showing.
int TfmDlgImportacion::Mostrar(int IdDocumento, const DatosImportacion &datos) {
    idDocumento_ = IdDocumento;
    for (const D::Columna &c : D::Columnas)
        poner(c.valor, datos.*c.valor);
    return Mensajes::ejecutar(*this);
}

DatosImportacion TfmDlgImportacion::Datos() const {
    DatosImportacion d;
    for (int i = 0; i < 13; ++i) {
        // The cast tells the two kinds of editor apart: whatever is not a QLineEdit is the memo,
        // as the constructor makes no third kind.
        if (const auto *linea = qobject_cast<const QLineEdit *>(editores_[i]))
            d.*D::Columnas[i].valor = linea->text();
        else // a memo takes any length; the column does not
            d.*D::Columnas[i].valor = db::primerosCaracteres(
                static_cast<const QPlainTextEdit *>(editores_[i])->toPlainText(), D::Columnas[i].largo);
    }
    return d;
}

// The name must match exactly, capitals included; an unknown one gives null.
QWidget *TfmDlgImportacion::Editor(const char *columna) const {
    for (int i = 0; i < 13; ++i)
        if (qstrcmp(D::Columnas[i].nombre, columna) == 0) return editores_[i];
    return nullptr;
}

void TfmDlgImportacion::poner(QString D::*columna, const QString &valor) {
    const int i = indice(columna);
    // A value longer than the column would fail the header's save.
    const QString v = db::primerosCaracteres(valor, D::Columnas[i].largo);
    if (auto *linea = qobject_cast<QLineEdit *>(editores_[i]))
        linea->setText(v);
    else
        static_cast<QPlainTextEdit *>(editores_[i])->setPlainText(v);
}

// The sheet number and the destination are kept. Neither file reader fills those two, so what the
// user typed there survives an import, while the other eleven start empty and cannot keep values
// from a previous file.
void TfmDlgImportacion::dxLimpiarClick() {
    for (const D::Columna &c : D::Columnas)
        if (c.valor != &D::GM_PlanillaNo && c.valor != &D::GM_Destino) poner(c.valor, {});
}

// Only closes the dialog as accepted; saving is up to the caller.
void TfmDlgImportacion::dxGrabarClick() { accept(); }

QString TfmDlgImportacion::fecha(const TablaDbf &t, const char *campo) const {
    // Takes the file's first record. A blank or invalid date becomes an empty text, and 5 March
    // 2024 becomes "05/03/2024".
    const QDate f = t.fecha(0, QString::fromLatin1(campo));
    return f.isValid() ? f.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString TfmDlgImportacion::colecturia(const QString &codigo) {
    if (codigo.isEmpty()) return {};
    // A failed lookup only leaves the field empty for the user to fill in, instead of stopping the
    // import halfway.
    try {
        return tdm_.Velmar()
            .valor(QStringLiteral("SELECT Descripcion FROM GM_Colecturias WHERE Colecturia = :pColecturia"),
                   {{"pColecturia", codigo}})
            .toString();
    } catch (const std::exception &) { return {}; }
}

QString TfmDlgImportacion::pais(const QString &codigo) {
    bool esNumero = false;
    const int buscado = codigo.toInt(&esNumero);
    // A code that is not a whole number cannot match, so the table is not read.
    if (!esNumero) return {};
    try {
        // Pais is text; it is compared as a number, which no SQL cast does alike on both backends
        // without failing on a code that is not one.
        QSqlQuery q = tdm_.Velmar().ejecutar(QStringLiteral("SELECT Pais, Nombre FROM GM_Paises"));
        while (q.next()) {
            bool ok = false;
            // Codes match by value, so "007" finds "7". `ok` is needed because a failed conversion
            // returns 0, and a stored text such as "AB" would otherwise match code 0. The first
            // match wins.
            if (q.value(0).toString().trimmed().toInt(&ok) == buscado && ok) return q.value(1).toString();
        }
    } catch (const std::exception &) {}
    return {};
}

void TfmDlgImportacion::dxImportacionClick() {
    const QString ruta = archivoParaAbrir(this, QStringLiteral("General (*.DBF *.dbf)"));
    // Cancelling the file choice also clears the fields, apart from the two that `dxLimpiarClick`
    // keeps.
    if (ruta.isEmpty()) return dxLimpiarClick();
    TablaDbf t;
    try {
        t = TablaDbf::leer(ruta);
    } catch (const ErrorDbf &e) { return falloDeImportacion(e.mensaje()); }
    // Reached only once the file has been read, so a damaged one leaves the fields untouched.
    dxLimpiarClick();
    // Only the first record of the file is used.
    const auto texto = [&t](const char *campo) { return t.texto(0, QString::fromLatin1(campo)); };
    poner(&D::GM_No, texto("NUMERO"));
    poner(&D::GM_ExpedienteNo, texto("CON_EMBAR"));
    poner(&D::GM_Transportista, texto("TRANSPORTE"));
    poner(&D::GM_Refencia, texto("OBSERVA1"));
    poner(&D::GM_PuertoDeLlegada, colecturia(texto("COD_COLECT")));
    poner(&D::GM_FechaLlegada, fecha(t, "FEC_DECLAR"));
    poner(&D::GM_FechaDespacho, fecha(t, "FEC_DECLAR"));
    poner(&D::GM_Origen, pais(texto("PAIS_PROC")));
    poner(&D::GM_Contenido, texto("DESCRIP"));
    poner(&D::GM_CantidadDeBultos, texto("CANTIDAD"));
    poner(&D::GM_Peso, texto("PESO"));
}

void TfmDlgImportacion::dxManifiestoClick() {
    // The chosen file only tells the folder; the three files are then looked up there by their
    // fixed names, so choosing any one of them works.
    const QString ruta = archivoParaAbrir(this, QStringLiteral("General (*.DBF *.dbf)"));
    if (ruta.isEmpty()) return dxLimpiarClick();
    // All three files are read before anything changes, so a damaged one leaves the fields as they were.
    const QDir carpeta = QFileInfo(ruta).dir();
    TablaDbf consignatarios, general, furgones;
    try {
        consignatarios = TablaDbf::leer(enCarpeta(carpeta, QStringLiteral("MANIFCON.DBF")));
        general = TablaDbf::leer(enCarpeta(carpeta, QStringLiteral("MANIFGEN.DBF")));
        furgones = TablaDbf::leer(enCarpeta(carpeta, QStringLiteral("MAFURGON.DBF")));
    } catch (const ErrorDbf &e) { return falloDeImportacion(e.mensaje()); }
    TfmDlgManifiesto picker(this);
    picker.Mostrar(consignatarios);
    // The record picked in the list, which decides whose number, contents, packages and weight are
    // taken from the consignees' file.
    const qsizetype r = picker.Registro();

    dxLimpiarClick();
    const auto con = [&](const char *campo) { return consignatarios.texto(r, QString::fromLatin1(campo)); };
    poner(&D::GM_No, con("MANIFIESTO"));
    poner(&D::GM_ExpedienteNo, con("CON_EMB_MA"));
    poner(&D::GM_Contenido, con("DESCRIP"));
    poner(&D::GM_CantidadDeBultos, con("CANTIDAD"));
    poner(&D::GM_Peso, con("PESO_BRUTO"));
    // The general and container files are read at their first record, whichever consignee was
    // picked.
    const auto gen = [&](const char *campo) { return general.texto(0, QString::fromLatin1(campo)); };
    poner(&D::GM_Transportista, gen("NAVIERA"));
    poner(&D::GM_PuertoDeLlegada, pais(gen("DESEMBARQ")));
    poner(&D::GM_FechaLlegada, fecha(general, "FEC_LLEGA"));
    poner(&D::GM_FechaDespacho, fecha(general, "FEC_SALIDA"));
    poner(&D::GM_Origen, pais(gen("EMBAR_FIN")));
    poner(&D::GM_Refencia, furgones.texto(0, QStringLiteral("NUM_FURGON")));
}

} // namespace velmar
