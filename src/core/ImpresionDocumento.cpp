/*
 * Turns a document's data into pages and sends them to be printed. paginar gathers the letterhead,
 * the server time and the field names of the data sets, has a layout loaded with those names, then
 * feeds the same sets to an Informe that makes the pages. Imprimir runs paginar and passes the
 * result to RutaDeImpresion. The letterhead comes from one query, offered as a record or as a data
 * set in memory.
 */
#include "ImpresionDocumento.h"

#include "ArchivoDiseno.h"
#include "Informe.h"
#include "MembreteDeSucursal.h"
#include "Mensajes.h"
#include "RutaDeImpresion.h"
#include "TDM.h"

namespace velmar {

// Fixes the branch to the session's; membreteDeSucursal takes another branch, still within the
// session's company.
std::optional<QSqlRecord> ImpresionDocumento::Membrete(TDM &tdm) {
    return membreteDeSucursal(tdm, tdm.Sesion.IdSucursal);
}

FilasEnMemoria ImpresionDocumento::MembreteComoFilas(TDM &tdm) {
    return membreteDeSucursalComoFilas(tdm, tdm.Sesion.IdSucursal);
}

// In SQL, joining a null with || gives null, so each CASE adds the comma and the second part when
// both are there: Zip 10101 and city Azua give "10101, Azua", and without a Zip the city stands
// alone.
std::optional<QSqlRecord> membreteDeSucursal(TDM &tdm, int IdSucursal) {
    return tdm.Velmar().primeraFila(
        QStringLiteral("SELECT SucursalNombre, ComunicacionComercial, DireccionComercial, Logo, Direccion, PaisNombre, "
                       "EstadoNombre, CiudadNombre, Zip, RNC, Telefono1, Telefono2, Beeper, Celular, Fax, Email, "
                       "CASE WHEN Zip IS NOT NULL AND CiudadNombre IS NOT NULL THEN Zip || ', ' || CiudadNombre ELSE "
                       "CiudadNombre END AS SectorCiudad, CASE WHEN Telefono1 IS NOT NULL AND Fax IS NOT NULL THEN "
                       "Telefono1 || ', ' || Fax ELSE Telefono1 END AS Telefono1Fax, CASE WHEN Email IS NOT NULL AND "
                       "SitioWeb IS NOT NULL THEN Email || ', ' || SitioWeb ELSE Email END AS EmailSitioWeb FROM "
                       "VW_Sucursales WHERE IdCompania = :pCompania AND IdSucursal = :pSucursal"),
        {{"pCompania", tdm.Sesion.IdCompania}, {"pSucursal", IdSucursal}});
}

// Names and values are filled in step, so value i belongs to field i. A branch not found gives no
// fields and no rows, rather than one row of nulls.
FilasEnMemoria membreteDeSucursalComoFilas(TDM &tdm, int IdSucursal) {
    const auto membrete = membreteDeSucursal(tdm, IdSucursal);
    QStringList campos;
    QVariantList valores;
    if (membrete)
        for (int i = 0; i < membrete->count(); ++i) {
            campos << membrete->fieldName(i);
            valores << membrete->value(i);
        }
    return FilasEnMemoria(campos, membrete ? std::vector<QVariantList>{valores} : std::vector<QVariantList>{});
}

std::unique_ptr<DocumentoPaginado> ImpresionDocumento::paginar(const DocumentoAImprimir &documento, bool paraEmail,
                                                               std::optional<Diseno> *delArchivo) {
    // Read before the document's rows: PostgreSQL drops a result still being read when the
    // connection runs another statement.
    FilasEnMemoria sucursal = MembreteComoFilas(tdm_);
    const QStringList camposMembrete = sucursal.campos();
    const QDateTime ahora = tdm_.FechaHoraServidor();
    // Takes the place of the master data set when the document has none. It is declared at this
    // level because lineas may refer to it until paginar returns.
    FilasEnMemoria sinLineas({});
    FuenteDatos &lineas = documento.lineas ? *documento.lineas : sinLineas;

    // The names of every set must be collected before cargarDiseno, which receives them with the
    // built-in layout.
    CamposDatos campos{{QString(), lineas.campos()}, {QStringLiteral("Sucursal"), camposMembrete}};
    for (const auto &[nombre, datos] : documento.otros)
        campos.insert(nombre, datos->campos());
    // A print with no window's name has no layout file: its built-in layout always.
    const QString ruta = documento.ventana.isEmpty() ? QString()
                                                     : rutaDiseno(tdm_.CarpetaPrograma, tdm_.Sesion.SucursalNC,
                                                                  documento.ventana, documento.informe, paraEmail);
    const DisenoCargado cargado = cargarDiseno(ruta, documento.incorporado, campos);
    if (!cargado.mensaje.isEmpty()) Mensajes::advertencia(cargado.mensaje);
    // Left untouched when the file's layout was not used, so a caller that wants to tell the two
    // cases apart must pass in an empty optional.
    if (delArchivo && cargado.delArchivo) *delArchivo = cargado.diseno;

    Informe informe(cargado.diseno);
    informe.fijarPrincipal(lineas);
    informe.agregarDatos(QStringLiteral("Sucursal"), sucursal);
    for (const auto &otro : documento.otros)
        informe.agregarDatos(otro.first, *otro.second);
    informe.fijarFechaHora(ahora);
    if (!documento.titulo.isEmpty()) informe.fijarTitulo(documento.titulo);
    for (auto i = documento.textos.begin(); i != documento.textos.end(); ++i)
        informe.fijarTexto(i.key(), i.value());
    return informe.paginar();
}

// Prints with the ordinary layout, not the e-mail one, since paraEmail keeps its default of false.
ResultadoSalida ImpresionDocumento::Imprimir(const DocumentoAImprimir &documento) {
    const auto paginas = paginar(documento);
    return RutaDeImpresion(tdm_, salida_)
        .Imprimir(documento.IdDocumento, *paginas, documento.titulo, documento.idTransaccion);
}

} // namespace velmar
