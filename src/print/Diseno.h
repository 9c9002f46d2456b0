#pragma once
// The layout of a printed document, list, label or report: paper, bands, groups and the elements
// they hold. Measures are millimetres from the band's top-left corner. Built in C++ through
// ConstructorDiseno or read from a layout file (ArchivoDiseno.h); paginated by Informe.
#include <QString>
#include <vector>

namespace velmar {

enum class Orientacion { Vertical, Horizontal };
enum class Alineacion { Izquierda, Centro, Derecha };

enum class TipoElemento {
    Etiqueta,     // fixed text; code may replace it by the element's name
    Campo,        // a field of a data set, through a display format
    Memo,         // a field's text that wraps and grows, splitting across pages
    Suma,         // sum of a field of the master data set, reset at a group or never
    Cuenta,       // count of master rows, reset the same way
    Variable,     // value of a calculation registered by name by the caller
    Sistema,      // print date, time, page number and page count
    Imagen,       // picture from a blob field or from a file
    CodigoBarras, // Code 39 of a field or of the element's text
    Linea,        // from the top-left to the bottom-right corner of its box
    Caja,         // rectangle
    Casilla,      // tick box, ticked when its field is true or not zero
};

enum class ValorSistema { Fecha, Hora, FechaHora, Pagina, TotalPaginas, PaginaDeTotal };

struct Fuente {
    QString familia = QStringLiteral("Arial");
    double puntos = 8;
    bool negrita = false;
    bool cursiva = false;
    quint32 color = 0xFF000000; // of the text, 0xAARRGGBB
    friend bool operator==(const Fuente &, const Fuente &) = default;
};

struct Elemento {
    TipoElemento tipo = TipoElemento::Etiqueta;
    QString nombre;
    double x = 0, y = 0, ancho = 0, alto = 0;
    QString texto;    // label text; bar-code text when there is no field
    QString datos;    // data set of `campo`; empty for the master data set
    QString campo;    // field name
    QString formato;  // display format
    QString reinicio; // group whose start resets a sum or count; empty: never
    QString calculo;  // name of a variable's calculation
    QString archivo;  // picture file
    ValorSistema sistema = ValorSistema::Fecha;
    Fuente fuente;
    Alineacion alineacion = Alineacion::Izquierda;
    double grosor = 0.2; // line width of lines, boxes and tick boxes, mm
    friend bool operator==(const Elemento &, const Elemento &) = default;
};

struct Banda {
    double alto = 0;
    bool visible = true;
    std::vector<Elemento> elementos;
    friend bool operator==(const Banda &, const Banda &) = default;
};

struct Grupo {
    QString nombre;
    QString campo;                     // field of the master data set; a change of value starts a new group
    bool mantenerJunto = false;        // a group that fits on a page is never split
    bool paginaNueva = false;          // each group starts on a new page
    bool reimprimirEncabezado = false; // header repeated at the top of a page the group runs on to
    Banda encabezado, pie;
    friend bool operator==(const Grupo &, const Grupo &) = default;
};

struct Papel {
    double ancho = 215.9; // Letter
    double alto = 279.4;
    Orientacion orientacion = Orientacion::Vertical;
    double margenIzquierdo = 6.35, margenSuperior = 6.35, margenDerecho = 6.35, margenInferior = 6.35;
    // Size with the orientation applied.
    double anchoEfectivo() const { return orientacion == Orientacion::Vertical ? ancho : alto; }
    double altoEfectivo() const { return orientacion == Orientacion::Vertical ? alto : ancho; }
    friend bool operator==(const Papel &, const Papel &) = default;
};

struct Diseno {
    QString nombre;
    // A layout stored in the database brings the SELECT of its master data set; the caller binds
    // :IdCompania and :IdSucursal. Empty for built-in layouts and branch files, whose window reads.
    QString consulta;
    Papel papel;
    Banda titulo;              // once, at the top of the first page
    Banda encabezado;          // top of every page
    std::vector<Grupo> grupos; // outermost first
    Banda detalle;             // once per master row
    Banda resumen;             // once, after the last row
    Banda pie;                 // bottom of every page
    friend bool operator==(const Diseno &, const Diseno &) = default;

    // Every band with its elements, in a fixed order.
    std::vector<const Banda *> bandas() const;
};

} // namespace velmar
