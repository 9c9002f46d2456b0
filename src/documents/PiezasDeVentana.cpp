/*
 * Builds the controls that document windows share and runs the dialogs they open to search or ask
 * for data. The builder functions create a widget under the given parent, name it and, where it
 * shows a header field, hand it to the EnlaceDatos that tomarCabecera makes, so that call comes
 * first. The dialog functions keep their dialog on the stack, read the choice once it has run and
 * return plain values; putting those into the header or the line is left to the caller. Nothing is
 * remembered here between calls.
 */
#include "PiezasDeVentana.h"

#include "CajaCodigo.h"
#include "CajaComentario.h"
#include "CascadaListas.h"
#include "ComboConsulta.h"
#include "ConjuntoDatos.h"
#include "EnlaceDatos.h"
#include "LimiteDeCaracteres.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TfmDatosTrn.h"
#include "TfmDlgBuscarCliente.h"
#include "TfmDlgBuscarProducto.h"
#include "TfmDlgDimensiones.h"
#include "TfmDlgFactores.h"
#include "TfmDlgHistorial.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace velmar::piezasDeVentana {

EnlaceDatos *tomarCabecera(TfmDatosTrn &ventana, ConjuntoDatos &cabecera, std::function<void()> nuevoRegistro) {
    // The hook makes the new header through nuevoRegistro and then throws Abortar, which keeps the
    // set from appending a row of its own on top of it. The callback is moved into the hook, so
    // whatever it captures must live as long as `cabecera` keeps the hook.
    cabecera.antesDeInsertar = [nuevoRegistro = std::move(nuevoRegistro)] {
        nuevoRegistro();
        throw ConjuntoDatos::Abortar{};
    };
    auto *enlace = new EnlaceDatos(cabecera, &ventana);
    ventana.dsDatos = enlace;
    ventana.control.setCabecera(&cabecera);
    return enlace;
}

// `campo` serves three times: as the tail of the object name, as the bound field and as the column
// of `tabla` whose size limits the text. It therefore has to be spelled the same in the header set
// and in the table.
QLineEdit *texto(QWidget *ventana, EnlaceDatos &enlace, const char *campo, const QString &tabla) {
    auto *e = new QLineEdit(ventana);
    e->setObjectName(QStringLiteral("dx") + QString::fromLatin1(campo));
    enlace.enlazar(e, QString::fromLatin1(campo));
    limitarAColumna(e, tabla, QString::fromLatin1(campo));
    return e;
}

ComboConsulta *lista(QWidget *ventana, CascadaListas &listas, const char *campo, ListaConsulta::Definicion definicion,
                     QStringList padres) {
    auto *c = new ComboConsulta(ventana);
    c->setObjectName(QStringLiteral("cmb") + QString::fromLatin1(campo));
    // The combo gets no EnlaceDatos here; the cascade receives it with its field, its query and
    // the parent fields it depends on.
    listas.agregar(c, QString::fromLatin1(campo), std::move(definicion), std::move(padres));
    return c;
}

QToolButton *boton(QWidget *padre, const char *nombre, const QString &texto) {
    auto *b = new QToolButton(padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setText(texto);
    // Without focus a click leaves the cursor in the box or cell being edited, so the click itself
    // does not end that edit.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QPlainTextEdit *comentario(QWidget *padre, EnlaceDatos &enlace, std::function<void(bool escribiendo)> escribiendo) {
    auto *c = new CajaComentario(std::move(escribiendo), padre);
    c->setObjectName(QStringLiteral("dxComentario"));
    // The field name is fixed, so a header bound through this function needs a "Comentario" field.
    enlace.enlazar(c, QStringLiteral("Comentario"));
    return c;
}

void tira(QGridLayout &rejilla, int fila, std::initializer_list<QWidget *> controles) {
    auto *caja = new QHBoxLayout;
    for (QWidget *w : controles)
        caja->addWidget(w);
    // The box layout spans the four columns as one cell, so the widths of the controls do not
    // disturb the columns of the rows around it. The grid takes ownership of the box.
    rejilla.addLayout(caja, fila, 0, 1, 4);
}

QTabWidget *pestanas(QWidget *ventana, const char *nombre) {
    auto *t = new QTabWidget(ventana);
    t->setObjectName(QLatin1String(nombre));
    return t;
}

void enFila(QGridLayout &forma, QLabel *etiqueta, QWidget *control) {
    etiqueta->setBuddy(control);
    // Read once, before anything is added: adding the caption makes the grid grow, and a second
    // rowCount() would put the control one row lower. A new QGridLayout already counts one row, so
    // the first pair lands on row 1 and row 0 stays free.
    const int fila = forma.rowCount();
    forma.addWidget(etiqueta, fila, 0);
    forma.addWidget(control, fila, 1);
}

QGridLayout *panelDeTotales(QWidget *ventana, EnlaceDatos &enlace, bool &enterComoTab, QWidget *&panel,
                            QPlainTextEdit *&comentario, int ancho) {
    panel = new QWidget(ventana);
    panel->setObjectName(QStringLiteral("pnTotales"));
    auto *forma = new QGridLayout(panel);
    // The namespace is spelled out because the parameter `comentario` hides the function. The flag
    // is captured by reference, so it must outlive the comment box.
    comentario =
        piezasDeVentana::comentario(panel, enlace, [&enterComoTab](bool escribiendo) { enterComoTab = !escribiendo; });
    auto *titulo = new QLabel(QStringLiteral("Comentario:"), panel);
    titulo->setBuddy(comentario);
    forma->addWidget(titulo, 0, 0, Qt::AlignTop);
    forma->addWidget(comentario, 0, 1, 1, ancho, Qt::AlignTop);
    return forma;
}

// Collects the figures in display order and then lays them out in one loop. From row 0 the default
// order is sub-total 0, stock 1, content 2, discount 3, tax 4, total 5; `propia` takes row 1 and
// moves the later ones down. With existenciaPrimero stock and content take rows 0 and 1 and the
// sub-total row 2.
void cifras(QWidget *padre, QGridLayout &forma, int fila, int columna, EnlaceDatos &enlace, const QString &formato,
            CifrasDelPie pie, const char *tituloSubTotal, bool existenciaPrimero, std::optional<Cifra> propia) {
    // The members of `pie` are references, so these addresses are those of the window's own
    // pointers, although `pie` itself is passed by value. Stock, content and sub-total name no
    // field; the window writes their text itself.
    const std::vector<Cifra> linea{{&pie.existencia, "lblExistencia", "Existencia:"},
                                   {&pie.contenido, "lblContenido", "Contenido:"}};
    std::vector<Cifra> lista;
    if (existenciaPrimero) lista = linea;
    lista.push_back({&pie.subTotal, "lblSubTotal", tituloSubTotal});
    if (propia) lista.push_back(*propia);
    if (!existenciaPrimero) lista.insert(lista.end(), linea.begin(), linea.end());
    lista.insert(lista.end(), {{&pie.descuento, "lblTotalDescuento", "Descuento:", "TotalDescuento"},
                               {&pie.impuesto, "lblTotalImpuesto", "Impuesto:", "TotalImpuesto"},
                               {&pie.total, "lblTotalGeneral", "Total:", "TotalGeneral"}});
    for (const Cifra &c : lista) {
        QLabel *etiqueta = *c.etiqueta = new QLabel(padre);
        etiqueta->setObjectName(QLatin1String(c.nombre));
        auto *titulo = new QLabel(QString::fromUtf8(c.titulo), padre);
        titulo->setBuddy(etiqueta);
        forma.addWidget(titulo, fila, columna);
        // The row advances only here, after the caption has used it, which keeps both on the same
        // row.
        forma.addWidget(etiqueta, fila++, columna + 1);
        if (c.campo) enlace.enlazar(etiqueta, QLatin1String(c.campo), formato);
    }
}

QString buscarCliente(TDM &tdm, QWidget *padre, int Modo, const QString &texto) {
    TfmDlgBuscarCliente dialogo(tdm, padre);
    dialogo.Buscar(Modo, texto, true);
    return dialogo.IdCliente;
}

std::pair<QString, QString> buscarProducto(TDM &tdm, QWidget *padre, int Modo, const ConjuntoDatos &cabecera,
                                           const ConjuntoDatos &lineas) {
    TfmDlgBuscarProducto dialogo(tdm, padre);
    // Name search (Modo 1) becomes the dialog's mode 2 with the line's name as text. Modo 0 and 2
    // both pass mode 0 with the product code and differ only in the "V" or "VE" argument.
    dialogo.Buscar(Modo == 1 ? 2 : 0,
                   lineas.valor(QLatin1String(Modo == 1 ? "ProductoNombre" : "IdProducto")).toString(), true,
                   tdm.Sesion.IdAlmacen, false, Modo == 2 ? QStringLiteral("VE") : QStringLiteral("V"),
                   cabecera.valor(QStringLiteral("IdContacto")).toString());
    return {dialogo.IdProducto, dialogo.IdAlmacen};
}

// The numbers returned are the Modo values of buscarProducto. Since 0 is a real search, the caller
// has to test whether there is a value, not whether it is zero. `cargar` runs only for the code
// cell, where it also does the loading.
std::optional<int> busquedaTrasCelda(const QString &campo, const ConjuntoDatos &lineas,
                                     const std::function<bool()> &cargar) {
    if (campo == u"IdProducto") return cargar() ? std::nullopt : std::optional(0);
    const bool porNombre = lineas.valor(QStringLiteral("IdProducto")).toString().trimmed().isEmpty() &&
                           !lineas.valor(QStringLiteral("ProductoNombre")).toString().trimmed().isEmpty();
    return porNombre ? std::optional(1) : std::nullopt;
}

void historial(TDM &tdm, QWidget *padre, const ConjuntoDatos &cabecera) {
    TfmDlgHistorial dialogo(tdm, padre);
    dialogo.cargar(cabecera.valor(QStringLiteral("IdContacto")).toString(),
                   cabecera.valor(QStringLiteral("ContactoNombre")).toString());
    for (int c : {TfmDlgHistorial::Total, TfmDlgHistorial::Descuento, TfmDlgHistorial::Impuesto})
        dialogo.gridDatos->setColumnHidden(c, true);
    Mensajes::ejecutar(dialogo);
}

Dimensiones pedirDimensiones(TDM &tdm, QWidget *padre, const Dimensiones &iniciales, bool conTarifa) {
    // The braces fill the dialog's type by position, so this order must follow its members; two
    // swapped amounts of one type would still compile.
    const MedidasDeLinea m = TfmDlgDimensiones::Pedir(
        tdm, padre, {iniciales.Peso, iniciales.Ancho, iniciales.Largo, iniciales.Profundidad, iniciales.ValorDeclarado},
        conTarifa);
    return {m.Peso, m.Ancho, m.Largo, m.Profundidad, m.ValorDeclarado};
}

std::optional<std::pair<Dinero, Dinero>> pedirFactor(TDM &tdm, QWidget *padre, const QString &idCliente,
                                                     const QString &idProducto) {
    TfmDlgFactores dialogo(tdm, padre);
    dialogo.Mostrar(true, idCliente, {}, idProducto, 0);
    const std::optional<Dinero> factor = dialogo.FactorElegido();
    const std::optional<Dinero> fob = leerImporte(dialogo.txtFOB->text());
    // A half-filled dialog counts as no choice. The pair holds the factor first and the FOB
    // second, the order in which aplicarFactor takes them.
    if (!factor || !fob) return std::nullopt;
    return std::pair{*factor, *fob};
}

} // namespace velmar::piezasDeVentana
