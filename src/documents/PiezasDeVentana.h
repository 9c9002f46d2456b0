#pragma once
// Pieces every sales document window binds the same way (the invoice, the point of sale, the
// quotation and the later order-family windows): the customer code boxes, the comment box, the
// searches of a customer and of a line's product, and the customer's history. They live here,
// the lowest library that reaches both the base windows and the master-data searches.
#include "ListaConsulta.h"
#include "PrecioDeLinea.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

class QGridLayout;
class QLabel;
class QLineEdit;
class QObject;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class QWidget;

namespace velmar {

class CajaCodigo;
class CascadaListas;
class ComboConsulta;
class TfmDatosTrn;
class ConjuntoDatos;
class EnlaceDatos;
class TDM;

namespace piezasDeVentana {

// The window's header set bound to the window: the base's append of a new record runs
// `nuevoRegistro` instead (the engine writes the work header), and the binding it returns is the
// window's dsDatos.
EnlaceDatos *tomarCabecera(TfmDatosTrn &ventana, ConjuntoDatos &cabecera, std::function<void()> nuevoRegistro);
// A text box "dx" + field bound to the header field, which takes no more than that column of
// `tabla` (where the document is stored) holds.
QLineEdit *texto(QWidget *ventana, EnlaceDatos &enlace, const char *campo, const QString &tabla);
// A look-up "cmb" + field over `definicion`, following the fields in `padres`.
ComboConsulta *lista(QWidget *ventana, CascadaListas &listas, const char *campo, ListaConsulta::Definicion definicion,
                     QStringList padres = {});
// A tool button that never takes the focus.
QToolButton *boton(QWidget *padre, const char *nombre, const QString &texto);
// The document comment, one line high until the user writes in it; `escribiendo` hears when.
QPlainTextEdit *comentario(QWidget *padre, EnlaceDatos &enlace, std::function<void(bool escribiendo)> escribiendo);
// The contact's strip across row `fila` of the header's `rejilla` (four columns): the controls
// side by side.
void tira(QGridLayout &rejilla, int fila, std::initializer_list<QWidget *> controles);
// The tabs, named `nombre`, of a contact's address and phones.
QTabWidget *pestanas(QWidget *ventana, const char *nombre);
// A caption and its control, its buddy, on the next row of `forma`.
void enFila(QGridLayout &forma, QLabel *etiqueta, QWidget *control);
// The panel under a sales window's lines ("pnTotales"), its grid returned: the comment box,
// captioned, at its top left over `ancho` columns; Enter stops acting as Tab while the user
// writes in it.
QGridLayout *panelDeTotales(QWidget *ventana, EnlaceDatos &enlace, bool &enterComoTab, QWidget *&panel,
                            QPlainTextEdit *&comentario, int ancho = 1);
// A figure at a document's foot: its label, named `nombre`, under `titulo`; bound to the header's
// `campo` when there is one.
struct Cifra {
    QLabel **etiqueta;
    const char *nombre, *titulo, *campo = nullptr;
};
// The labels every document's foot shows.
struct CifrasDelPie {
    QLabel *&subTotal, *&existencia, *&contenido, *&descuento, *&impuesto, *&total;
};
// The foot's figures, each caption and its label on a row of `forma` from `fila` on, at `columna`
// and the next: the sub-total (under `tituloSubTotal`, followed by the window's `propia` when it
// has one), the line's stock and content (first of all with `existenciaPrimero`), then the
// header's discount, tax and total, bound in `formato`.
void cifras(QWidget *padre, QGridLayout &forma, int fila, int columna, EnlaceDatos &enlace, const QString &formato,
            CifrasDelPie pie, const char *tituloSubTotal = "SubTotal:", bool existenciaPrimero = false,
            std::optional<Cifra> propia = std::nullopt);
// The customer search (Modo 0 by code, 1 by name) with the text, searching at once; the code
// chosen, empty when none.
QString buscarCliente(TDM &tdm, QWidget *padre, int Modo, const QString &texto);
// The sales product search for the current line (Modo 0 by code, 1 by name, 2 the equivalents of
// the line's product) with the header's customer as price list: the product and warehouse
// chosen, both empty when none.
std::pair<QString, QString> buscarProducto(TDM &tdm, QWidget *padre, int Modo, const ConjuntoDatos &cabecera,
                                           const ConjuntoDatos &lineas);
// The product search a typed cell of the current line asks for once the line is posted: by code
// (0) when the code typed loads no product (`cargar` false), by name (1) when a name was typed on a
// line without a code; none otherwise. Only the code and name cells are asked.
std::optional<int> busquedaTrasCelda(const QString &campo, const ConjuntoDatos &lineas,
                                     const std::function<bool()> &cargar);
// The header customer's document history, without its amount columns.
void historial(TDM &tdm, QWidget *padre, const ConjuntoDatos &cabecera);
// A line's dimensions asked in the dimensions dialog, weight and declared value shown only with a
// tariff.
Dimensiones pedirDimensiones(TDM &tdm, QWidget *padre, const Dimensiones &iniciales, bool conTarifa);
// The factor and FOB picked in the price-factor dialog for the customer's product; none unless
// both boxes are filled when it closes.
std::optional<std::pair<Dinero, Dinero>> pedirFactor(TDM &tdm, QWidget *padre, const QString &idCliente,
                                                     const QString &idProducto);
// The customer's pending quotation chosen in their pick-list, if any.
std::optional<int> cotizacionPendiente(TDM &tdm, QWidget *padre, const QString &idContacto);

} // namespace piezasDeVentana
} // namespace velmar
