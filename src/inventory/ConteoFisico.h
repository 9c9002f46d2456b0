#pragma once
// The physical count's writes: the snapshot of the company's stock rows, the counted quantities
// added or replacing, and the differences turned into the lines of an exit adjustment's work rows,
// each one statement. Other companies' counts are never touched.
#include "Conexion.h"
#include "Diseno.h"
#include "FuenteDatos.h"
#include "Sesion.h"

#include <QDate>
#include <optional>

namespace velmar {

class ConteoFisico {
public:
    enum class Modo { Sumar, Reemplazar };

    ConteoFisico(db::Conexion &c, Sesion sesion) : cx_(c), sesion_(std::move(sesion)) {}

    // Empties the session company's count and snapshots its stock rows: every warehouse, or the one
    // given. The system quantity is the stock on hand, the counted one 0.
    void iniciar(const std::optional<QString> &idAlmacen);
    // Adds or sets the counted quantity of the product in the warehouse; a quantity in another unit
    // is brought to the base unit by its factor. The row's system quantity becomes the stock on
    // hand at that moment plus what standing adjustments took from the row. The refusal's text
    // when the quantity is not a number, the unit has no factor for the product or the count has no
    // such row.
    std::optional<QString> registrar(const QString &idAlmacen, const QString &idProducto, const QString &idUnidad,
                                     const QString &cantidad, Modo modo);
    // One exit adjustment line per difference of the session company in the work rows of
    // `idTrabajo`, naming its count row by IdTransaccionLink and IdTransaccionDetalleLink, its cost the product's last
    // one in the branch currency (from the currency CostoUltimo is kept in, by CostoEnMonedaBase). Rows nothing was
    // counted for and nothing is taken from take the stock on hand now as their system quantity first. What standing
    // adjustments took is left out: a count adjusted whole brings no line, a lowered line leaves its rest. The highest
    // line id imported (0 when none), so that lines typed afterwards start above it.
    int cargarEnSalida(int idTrabajo, const QString &idMoneda);

    // The count of the session company with each row's difference ("Ajuste") and the product's
    // shelf location, by warehouse, location and product; with `soloDiferencias` only the rows
    // whose counted quantity differs from the system's.
    FilasEnMemoria listado(bool soloDiferencias);
    // "REGISTRO DE CONTEO FISICO" (ppDatos) over the listing, with the branch letterhead.
    static Diseno disenoListado();

    // Inside the save or void of an exit adjustment, on the lines `lineas` (a table aliased T and
    // its conditions, with `p` their parameters): each count row a line imported from the count
    // names by its link keeps apart what saved adjustments took from it, in base units, so that what
    // it has open is its difference less that. `devolver` takes back what the lines took (a void,
    // or the stored lines of a modification); `tomar` adds what they take, refused whole when
    // another adjustment took from one of the rows since the import (what the takes add up to would
    // pass its difference). A line typed by hand names no row.
    static void devolver(db::Conexion &c, int idCompania, const QString &lineas, const db::Parametros &p);
    static std::optional<QString> tomar(db::Conexion &c, int idCompania, const QString &lineas,
                                        const db::Parametros &p);
    static const QString MensajeYaAjustado;

    // The exit adjustment's reference and comment for an import made on `dia`.
    static QString referencia(QDate dia);
    static QString comentario(QDate dia);

private:
    // The stock on hand of a count row, as a subquery of a statement on ConteoFisicoDetalle.
    static QString existenciaActual();

    db::Conexion &cx_;
    Sesion sesion_;
};

} // namespace velmar
