/*
 * Builds the printable columns of sales document rows. The texts of seleccion and uniones go into
 * a document's query; each row it returns passes through a LectorDeFilas, which copies the columns
 * the target asks for, lets calcular add or replace the shared ones, then lets the document's own
 * function do the same. Later steps overwrite earlier ones under the same name, so that order
 * decides what prints. The aliases in seleccion are the names calcular reads back, so the two must
 * change together.
 */
#include "ColumnasDeImpresion.h"

#include "Dinero.h"
#include "FuenteDatos.h"

#include <QSqlQuery>

namespace velmar::columnasDeImpresion {

namespace {

QString recortado(const QVariant &v) { return v.toString().trimmed(); }

} // namespace

// Tries the longest joint first and drops one more part from the left each round. With street
// "Calle 1" and parts null, "A", "B", "C", the first round fails on the null and the second gives
// "Calle 1, A, B, C". If the last part is null, each joint that still has parts contains it, so
// the street comes back alone. An empty part that is not null counts as present.
QVariant direccionComercial(const QVariant &direccion, const QVariantList &partes) {
    if (direccion.isNull()) return {};
    // The bound includes size() so that the last round joins no parts at all and yields the bare
    // street.
    for (qsizetype desde = 0; desde <= partes.size(); ++desde) {
        bool completa = true;
        QString r = direccion.toString();
        for (qsizetype i = desde; i < partes.size(); ++i) {
            if (partes[i].isNull()) completa = false;
            r += QStringLiteral(", ") + partes[i].toString();
        }
        if (completa) return r;
    }
    return direccion.toString();
}

// seleccion appends these names to its list, each read from the header "T", so a name added here
// is also selected and must exist as a header column.
const QStringList &gm() {
    static const QStringList c{"GM_No",           "GM_Refencia",      "GM_CantidadDeBultos",
                               "GM_Contenido",    "GM_PlanillaNo",    "GM_Transportista",
                               "GM_FechaLlegada", "GM_FechaDespacho", "GM_PuertoDeLlegada",
                               "GM_Origen",       "GM_Destino",       "GM_Peso",
                               "GM_ExpedienteNo"};
    return c;
}

// Unlike the shipping columns, these are also spelled out in seleccion; a name added here has to
// be added there too.
const QStringList &sucursal() {
    static const QStringList c{"SucursalDireccion",
                               "SucursalPaisNombre",
                               "SucursalEstadoNombre",
                               "SucursalCiudadNombre",
                               "SucursalZip",
                               "SucursalTelefono1",
                               "SucursalTelefono2",
                               "SucursalBeeper",
                               "SucursalCelular",
                               "SucursalFax",
                               "SucursalEmail",
                               "CompaniaNombre",
                               "SucursalNombre",
                               "RNC",
                               "SucursalComunicacionComercial",
                               "SucursalDireccionComercial",
                               "Logo"};
    return c;
}

// These are the aliases seleccion gives to columns of the customer "C". The header's own contact
// fields travel under names starting with "H", which keeps the two addresses apart.
const QStringList &cliente() {
    static const QStringList c{"ContactoPaisNombre", "ContactoEstadoNombre", "ContactoCiudadNombre", "ContactoZip",
                               "ContactoDireccion",  "ContactoTelefono1",    "ContactoTelefono2",    "ContactoFax"};
    return c;
}

// The literal ends in "T." and the join puts ", T." between names, so each shipping column gets
// its prefix and no comma is left at the end. The aliases "D", "C" and "Po" are not joined by
// uniones: the query that uses this text must supply them along with "T".
QString seleccion() {
    return QStringLiteral(
               "S.SucursalDireccion, S.SucursalPaisNombre, S.SucursalEstadoNombre, S.SucursalCiudadNombre, "
               "S.SucursalZip, S.SucursalTelefono1, S.SucursalTelefono2, S.SucursalBeeper, S.SucursalCelular, "
               "S.SucursalFax, S.SucursalEmail, S.CompaniaNombre, S.SucursalNombre, S.RNC, "
               "S.SucursalComunicacionComercial, S.SucursalDireccionComercial, S.Logo, T.IdCompania, T.IdSucursal, "
               "T.IdDocumento, T.IdMoneda, T.Tasa, T.TasaL, T.strNumero, T.Fecha, T.IdContacto, T.TotalDescuento, "
               "T.TotalImpuesto, T.ContactoNombre, T.ContactoDireccion AS HDireccion, HZ.Zip AS HZip, HC.CiudadNombre "
               "AS HCiudad, HE.EstadoNombre AS HEstado, HP.PaisNombre AS HPais, T.ContactoTelefono1 AS HTel1, "
               "T.ContactoTelefono2 AS HTel2, T.ContactoBeeper AS HBeeper, T.ContactoCelular AS HCelular, "
               "T.ContactoFax AS HFax, T.ContactoEmail AS HEmail, T.ContactoSitioWeb AS HWeb, T.TotalGeneral, "
               "T.Referencia, T.IdTermino, T.IdVendedor, V.VendedorNombre, T.Status, T.Comentario, T.pctImpuesto AS "
               "HPctImpuesto, T.IdTiempoDeEntrega, T.ADestino, T.ADatosBox, T.ContactoAtt, D.IdProducto, "
               "D.ProductoNombre, D.Cantidad, D.IdProductoUnidad, D.Valor, D.pctDescuento, D.Descuento, D.ConImpuesto, "
               "D.ConImpuestoIncluido, D.Impuesto, D.Total, D.Comentario AS ComentarioPorProducto, D.Peso, D.Ancho, "
               "D.Largo, D.Profundidad, D.ValorDeclarado, Po.UPCCode, C.ContactoNombre AS ContactoNombre1, "
               "C.ContactoNombre2, C.ContactoNombre3, C.PaisNombre AS ContactoPaisNombre, C.EstadoNombre AS "
               "ContactoEstadoNombre, C.CiudadNombre AS ContactoCiudadNombre, C.Zip AS ContactoZip, C.Direccion AS "
               "ContactoDireccion, C.Telefono1 AS ContactoTelefono1, C.Telefono2 AS ContactoTelefono2, C.Fax AS "
               "ContactoFax, C.DatosBox, C.Email AS ContactoEmail, C.RNC AS CRnc, C.Identificacion AS "
               "CIdentificacion, T.") +
           gm().join(QStringLiteral(", T."));
}

// The branch is an inner join, so a header whose branch is not in the view yields no row. The
// others are left joins: an unknown location or salesperson leaves nulls, and a null location
// shortens the printed address. Each place is matched on its whole chain of ids, from the country
// down.
QString uniones() {
    return QStringLiteral(
        " JOIN VW_Sucursales S ON S.IdCompania = T.IdCompania AND S.IdSucursal = T.IdSucursal "
        "LEFT JOIN Paises HP ON HP.IdPais = T.ContactoIdPais "
        "LEFT JOIN Estados HE ON HE.IdPais = T.ContactoIdPais AND HE.IdEstado = T.ContactoIdEstado "
        "LEFT JOIN Ciudades HC ON HC.IdPais = T.ContactoIdPais AND HC.IdEstado = T.ContactoIdEstado AND HC.IdCiudad = "
        "T.ContactoIdCiudad "
        "LEFT JOIN Zip HZ ON HZ.IdPais = T.ContactoIdPais AND HZ.IdEstado = T.ContactoIdEstado AND HZ.IdCiudad = "
        "T.ContactoIdCiudad AND HZ.IdZip = T.ContactoIdZip "
        "LEFT JOIN Vendedores V ON V.IdCompania = T.IdCompania AND V.IdVendedor = T.IdVendedor ");
}

// Hyphens are ignored for counting but stay in the printed text: "000-0000000-0" counts 11 and
// prints after "CEDULA: ". With neither value, the title "RNC: " stands alone.
QString rncConTitulo(const QString &rnc, const QString &identificacion) {
    if (!rnc.isEmpty())
        return (QString(rnc).remove(u'-').size() == 11 ? QStringLiteral("CEDULA: ") : QStringLiteral("RNC: ")) + rnc;
    return (identificacion.isEmpty() ? QStringLiteral("RNC: ") : QStringLiteral("CEDULA: ")) + identificacion;
}

void direccionYComunicacion(const QSqlRecord &r, const QString &desde, const QString &hacia,
                            QHash<QString, QVariant> &x) {
    const auto v = [&r, &desde](const char *c) { return r.value(desde + QLatin1String(c)); };
    // The parts go in the order zip, city, province, country, so the zip is the first to be
    // dropped.
    const QVariant direccion = direccionComercial(v("Direccion"), {v("Zip"), v("Ciudad"), v("Estado"), v("Pais")});
    QStringList comercial;
    // Skips a blank field together with its prefix. The separators are inside the prefixes, which
    // is why the pieces are later joined with an empty string.
    const auto parte = [&](const char *prefijo, const char *campo) {
        const QString t = recortado(v(campo));
        if (!t.isEmpty()) comercial << QString::fromLatin1(prefijo) + t;
    };
    parte("Tel. ", "Tel1");
    parte(", Tel. ", "Tel2");
    parte(", Beeper ", "Beeper");
    parte(", Celular ", "Celular");
    parte(", Fax ", "Fax");
    parte(", E-Mail ", "Email");
    parte(", Web ", "Web");
    const QString contactoComercial = comercial.join(QString());
    x[hacia + QStringLiteral("DireccionComercial")] = direccion;
    x[hacia + QStringLiteral("ContactoComercial")] = contactoComercial;
    x[hacia + QStringLiteral("ContactoDireccionComercial")] =
        direccion.toString() + QStringLiteral(" ") + contactoComercial;
}

QString estado(const QVariant &status) { return status.toString() == u"N" ? QStringLiteral("NULO") : QString(); }

PrecioImpreso precioSinImpuesto(const Dinero &valor, const Dinero &cantidad, const Dinero &pct) {
    const Dinero cien(100);
    const Dinero neto = valor / (Dinero(1) + pct / cien);
    return {neto.redondear(2), cantidad * (neto * pct / cien).redondear(2)};
}

// Both prefixes are two characters wide, so taxed and exempt names start at the same position:
// "Arroz" becomes "  Arroz" or "E Arroz". A null ConImpuesto reads as 0 and marks the line exempt.
void marcasDeImpuesto(const QSqlRecord &r, QHash<QString, QVariant> &x) {
    const bool conImpuesto = r.value(QStringLiteral("ConImpuesto")).toInt() != 0;
    const QString nombre = r.value(QStringLiteral("ProductoNombre")).toString();
    // Leading spaces go only for the exempt form, where they would push the name away from its "E
    // "; trailing ones stay.
    QString izquierda = nombre;
    while (izquierda.startsWith(u' '))
        izquierda.remove(0, 1);
    x["EProductoNombre"] = conImpuesto ? QStringLiteral("  ") + nombre : QStringLiteral("E ") + izquierda;
    x["EConImpuesto"] = conImpuesto ? QString() : QStringLiteral("E ");
    x["ProductoNombre_ConImpuesto"] = nombre.trimmed() + (conImpuesto ? QStringLiteral(" *") : QString());
    x["AConImpuesto"] = conImpuesto ? QStringLiteral("*") : QString();
}

// Runs after the raw columns were copied into `x` and replaces some of them, such as Status, Valor
// and Impuesto, with their printed form. It reads from the record, not from `x`, so its own
// replacements never feed back into it.
void calcular(const QSqlRecord &r, QHash<QString, QVariant> &x) {
    const auto v = [&r](const char *c) { return r.value(QLatin1String(c)); };
    const auto dinero = [&v](const char *c) { return Dinero::desdeVariant(v(c)); };
    const auto si = [&v](const char *c) { return v(c).toInt() != 0; };

    // A price that includes a tax the line does not charge prints split out of it.
    const bool soloIncluido = si("ConImpuestoIncluido") && !si("ConImpuesto");
    const PrecioImpreso neto = precioSinImpuesto(dinero("Valor"), dinero("Cantidad"), dinero("HPctImpuesto"));
    const Dinero valor = soloIncluido ? neto.valor : dinero("Valor");
    x["Numero"] = v("strNumero");
    x["Status"] = estado(v("Status"));
    x["Valor"] = QVariant::fromValue(valor);
    // Uses the printed price, so amount and tax agree with what the reader sees: 3 at 8.47 is
    // 25.41, and with the tax of 4.59 it makes the 30.00 of three at 10.
    x["Importe"] = QVariant::fromValue(dinero("Cantidad") * valor);
    x["Impuesto"] = QVariant::fromValue(soloIncluido ? neto.impuesto : dinero("Impuesto"));
    for (const char *c :
         {"TotalDescuento", "TotalImpuesto", "TotalGeneral", "Descuento", "Total", "Cantidad", "PctDescuento"})
        x[QLatin1String(c)] = QVariant::fromValue(dinero(c));
    marcasDeImpuesto(r, x);
    // Works back from the total: 108 with a discount of 10 and a tax of 18 gives 100, the amount
    // before both.
    x["SubTotal"] = QVariant::fromValue(dinero("TotalGeneral") + dinero("TotalDescuento") - dinero("TotalImpuesto"));
    const QString rnc = v("CRnc").toString();
    x["ContactoRNC"] = rnc.isEmpty() ? v("CIdentificacion").toString() : rnc;
    x["ContactoRNC_ConTitulo"] = rncConTitulo(rnc, v("CIdentificacion").toString());

    // Reads the "H" aliases, the contact as stored on the document, and writes without a prefix;
    // the texts below come from the customer's own record.
    direccionYComunicacion(r, QStringLiteral("H"), QString(), x);
    const QString zip = v("ContactoZip").toString(), pais = v("ContactoPaisNombre").toString();
    x["ContactoDireccionZip"] =
        v("ContactoDireccion").toString() + (zip.isEmpty() ? QString() : QStringLiteral(", ") + zip);
    const QString ciudad = v("ContactoCiudadNombre").toString();
    x["ContactoCiudadNombrePaisNombre"] = ciudad.isEmpty() ? pais : ciudad + QStringLiteral(", ") + pais;
    const QString fax = v("ContactoFax").toString();
    x["ContactoTelefonoFax"] = QStringLiteral("Tel. ") + v("ContactoTelefono1").toString() +
                               (fax.isEmpty() ? QString() : QStringLiteral(", Fax ") + fax);
}

LectorDeFilas::LectorDeFilas(FilasEnMemoria &filas, Propias propias, std::function<void(QSqlRecord &r)> antes)
    : filas_(filas), campos_(filas.campos()), propias_(std::move(propias)), antes_(std::move(antes)) {}

// Turns the query's current row into one row of the target, without moving the query.
void LectorDeFilas::operator()(const QSqlQuery &q) {
    QSqlRecord r = q.record();
    // Looked up on the first row only, so one reader serves one query. A column the query lacks
    // gets -1 and is left to the computed ones. As the positions are kept, `antes_` may change
    // values but must not move columns.
    if (posiciones_.empty())
        for (const QString &c : campos_)
            posiciones_.push_back(r.indexOf(c));
    if (antes_) antes_(r);
    QHash<QString, QVariant> x;
    for (size_t i = 0; i < posiciones_.size(); ++i)
        if (posiciones_[i] >= 0) x.insert(campos_[qsizetype(i)], r.value(posiciones_[i]));
    calcular(r, x);
    if (propias_) propias_(r, x);
    // Values follow the target's column order. A name nobody filled becomes an empty variant, and
    // a computed name the target does not list is dropped.
    QVariantList fila;
    fila.reserve(campos_.size());
    for (const QString &c : campos_)
        fila << x.value(c);
    filas_.agregar(std::move(fila));
}

// Expects an executed query standing before its first row, since next() moves on before anything
// is read.
void leerFilas(QSqlQuery &q, FilasEnMemoria &filas, const Propias &propias) {
    LectorDeFilas lector(filas, propias);
    while (q.next())
        lector(q);
}

} // namespace velmar::columnasDeImpresion
