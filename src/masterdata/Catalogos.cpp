/*
 * Describes the catalogue windows as data: table, columns with their editors, key and numbering
 * rule, look-ups, defaults, rights and neighbouring windows. Small builders make one column each,
 * larger ones start or extend a descriptor, and three functions append the finished descriptors to
 * one vector. Within a descriptor the order of steps counts, since some helpers insert into
 * `campos` or `listas` and a later assignment would throw their work away. Behaviour that data
 * cannot express is attached as functions, which receive the window or the TDM when they are
 * called.
 */
#include "Catalogos.h"

#include "TDM.h"
#include "TablaDeBandas.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

namespace velmar {

namespace {

using T = Campo::Tipo;
using E = CampoCatalogo::Editor;
using F = FiltroCompania;
using R = ReglaClave;

// The literals carry accents and ñ, so they are read as UTF-8 and this source must be stored that
// way.
QString s(const char *texto) { return QString::fromUtf8(texto); }

// A column without label or editor, used for key parts such as IdCompania and for the replication
// flags, which belong to the row but are not shown for editing.
CampoCatalogo oculto(const char *columna, T tipo = T::Entero, bool clave = false) {
    return {{s(columna), tipo, {}, clave}, E::Ninguno};
}
// The label is used twice, plain in the Campo and with a colon in the CampoCatalogo: Fax and Fax:
// for the same column.
CampoCatalogo texto(const char *columna, const char *etiqueta, int ancho, bool clave = false) {
    return {{s(columna), T::Texto, s(etiqueta), clave}, E::Texto, ancho, s(etiqueta) + u':'};
}
// Shares the text editor; what differs is the type, which may also be money or a date. The width
// stays 0.
CampoCatalogo numero(const char *columna, const char *etiqueta, T tipo = T::Entero, bool clave = false) {
    return {{s(columna), tipo, s(etiqueta), clave}, E::Texto, 0, s(etiqueta) + u':'};
}
// A check box carries its own label, so no colon is added.
CampoCatalogo casilla(const char *columna, const char *etiqueta) {
    return {{s(columna), T::Booleano, s(etiqueta)}, E::Casilla, 0, s(etiqueta)};
}
// Needs an entry for the same column in the descriptor's `listas`, which says where the choices
// come from and which window the caption opens.
CampoCatalogo lista(const char *columna, const char *etiqueta, T tipo = T::Entero, bool clave = false) {
    return {{s(columna), tipo, s(etiqueta), clave}, E::Lista, 0, s(etiqueta) + u':'};
}

// The common start of a descriptor; `derechos` is the edit and delete position (0: no check).
DescriptorCatalogo base(const char *clase, const char *titulo, int id, int modulo, int derechos, int favoritos,
                        F filtro, const char *tabla) {
    // What is not set here keeps the default of DescriptorCatalogo, including the numbering rule.
    DescriptorCatalogo d;
    d.clase = s(clase);
    d.titulo = s(titulo);
    d.id = id;
    d.modulo = modulo;
    // Editing and deleting share one position; a window that separates them overrides one
    // afterwards, as the sectors do.
    d.derechoEditar = d.derechoBorrar = derechos;
    d.favoritos = favoritos;
    d.filtro = filtro;
    d.tabla = s(tabla);
    return d;
}

// Telephones, e-mail and address of a contact, before `Activo`; `ancho` characters a telephone.
void conContacto(DescriptorCatalogo &d, int ancho) {
    // Works on columns already in place, so `campos` must be assigned first. Without an Activo
    // column find_if returns the end and the contact columns would go last.
    auto activo = std::find_if(d.campos.begin(), d.campos.end(),
                               [](const CampoCatalogo &c) { return c.campo.nombre == u"Activo"; });
    d.campos.insert(activo, {texto("Telefono1", "Teléfono 1", ancho), texto("Telefono2", "Teléfono 2", ancho),
                             texto("Celular", "Celular", ancho), texto("Beeper", "Beeper", ancho),
                             texto("Email", "Email", 100), texto("Direccion", "Dirección", 100)});
}

// A catalogue whose code the user types: its columns and key.
DescriptorCatalogo tecleado(DescriptorCatalogo d, std::vector<CampoCatalogo> campos, const char *clave) {
    // Sets no name column, order or defaults. The descriptor is taken by value so that a call to
    // base can be nested in the arguments.
    d.campos = std::move(campos);
    d.columnaClave = s(clave);
    return d;
}

// Key, name required, and the replication flags.
void conNombre(DescriptorCatalogo &d, const char *clave, const char *nombre, bool replicar) {
    d.columnaClave = s(clave);
    d.columnaNombre = s(nombre);
    d.nombreRequerido = true;
    d.replicar = replicar;
    // The flags go at the end of `campos`, so this has to run after the columns are assigned;
    // calling it on a list that already holds them would add them twice.
    if (replicar) d.campos.insert(d.campos.end(), {oculto("Replicar", T::Booleano), oculto("Publicar", T::Booleano)});
}

const QVariant Si = true;

// A catalogue numbered within its company: key and name only.
DescriptorCatalogo numerado(const char *clase, const char *titulo, int id, int modulo, int derechos, const char *tabla,
                            const char *clave, const char *nombre) {
    // The window id is passed a second time as the `favoritos` value.
    DescriptorCatalogo d = base(clase, titulo, id, modulo, derechos, id, F::Compania, tabla);
    d.campos = {oculto("IdCompania", T::Entero, true), numero(clave, "Código", T::Entero, true),
                texto(nombre, "Nombre", 50)};
    // The key is the company plus a number, so each company counts its own: if its highest code is
    // 7, the next is 8.
    d.regla = R::Siguiente;
    d.orden = s(nombre);
    conNombre(d, clave, nombre, true);
    return d;
}

// Column names ordered from the outermost level inwards, so mid(0, n) gives the n outermost
// levels. Parent keys and look-ups below both rely on that order.
const QStringList &geografia = camposGeograficos();

// Geography look-ups from the country down, their captions opening the geography windows (9 on).
void listasGeograficas(DescriptorCatalogo &d, int niveles) {
    // Each level depends on those above it. For i = 2 the look-up is the city, its parents are
    // country and state, and its window is 9 + 2 = 11.
    for (int i = 0; i < niveles; ++i)
        d.listas.push_back({geografia[i], definicionGeografica(i), geografia.mid(0, i), 9 + i});
}

// The four geography look-ups of an address.
void conGeografia(DescriptorCatalogo &d, const char *provincia) {
    // `provincia` is a parameter because the caption of IdEstado differs between windows. The
    // columns go after what is already in `campos`.
    d.campos.insert(d.campos.end(), {lista("IdPais", "País"), lista("IdEstado", provincia), lista("IdCiudad", "Ciudad"),
                                     lista("IdZip", "Sector")});
    // The entries are added to `listas`, so a descriptor using this must not assign `listas`
    // afterwards.
    listasGeograficas(d, 4);
}

void agregarCatalogos(std::vector<DescriptorCatalogo> &r) {
    {
        // The numbers of base read in order as window, module, rights position and favourites:
        // here window 4 of module 1, position 15, favourites 0.
        auto d = base("TfmAlmacen", "Almacén", 4, 1, 15, 0, F::Compania, "Almacenes");
        d.campos = {oculto("IdCompania", T::Entero, true),
                    texto("IdAlmacen", "Código", 10, true),
                    texto("AlmacenNombre", "Nombre", 50),
                    texto("EncargadoNombre", "Encargado", 50),
                    texto("Fax", "Fax", 15),
                    casilla("Activo", "Activo"),
                    oculto("Replicar", T::Booleano),
                    oculto("Publicar", T::Booleano)};
        // The columns end up as Fax, the two telephones, Celular, Beeper, Email, Direccion, Activo
        // and then the two flags.
        conContacto(d, 15);
        // Key and name are set by hand because the flags are already in `campos`. Unlike conNombre
        // this leaves nombreRequerido at its default.
        d.columnaClave = s("IdAlmacen");
        d.columnaNombre = s("AlmacenNombre");
        d.replicar = true;
        d.defectos = {{s("Activo"), Si}};
        r.push_back(d);
    }
    {
        auto d = base("TfmZona", "Zonas", 14, 1, 13, 0, F::Ninguno, "Zonas");
        d.campos = {oculto("IdCompania", T::Entero, true), texto("IdZona", "Código", 10, true),
                    texto("ZonaNombre", "Nombre", 50), texto("ZonaNC", "Abreviado", 10)};
        conNombre(d, "IdZona", "ZonaNombre", true);
        // A neighbour is a caption and a window id; 15 is the SubZona window described next.
        d.vecinas = {{s("SubZona:"), 15}};
        r.push_back(d);
    }
    {
        auto d = base("TfmSubZona", "SubZona", 15, 1, 14, 0, F::Ninguno, "SubZonas");
        // The zone is chosen from a list yet is part of the key, so the same subzone code can
        // exist under two zones.
        d.campos = {oculto("IdCompania", T::Entero, true), lista("IdZona", "Zona", T::Texto, true),
                    texto("IdSubZona", "Código", 10, true), texto("SubZonaNombre", "Nombre", 50),
                    texto("SubZonaNC", "Abreviado", 10)};
        conNombre(d, "IdSubZona", "SubZonaNombre", true);
        // 14 is the Zonas window, opened from the caption of this look-up.
        d.listas = {{s("IdZona"), ListaConsulta::deCompania("Zonas", "IdZona", "ZonaNombre"), {}, 14}};
        r.push_back(d);
    }
    {
        auto d = base("TfmUnidad", "Unidades", 16, 1, 15, 0, F::Compania, "ProductosUnidades");
        d.campos = {oculto("IdCompania", T::Entero, true), texto("IdProductoUnidad", "Código", 10, true),
                    texto("ProductoUnidadNombre", "Nombre", 50), casilla("Activo", "Activo"), numero("Orden", "Orden")};
        conNombre(d, "IdProductoUnidad", "ProductoUnidadNombre", true);
        d.defectos = {{s("Activo"), Si}};
        // The function captures nothing and gets the TDM as an argument, so it remains valid when
        // the descriptor is copied into the vector.
        d.despuesDeGrabar = [](TDM &tdm) { tdm.ActualizaConversiones(); };
        r.push_back(d);
    }
    {
        auto d = base("TfmBanco", "Bancos", 20, 1, 18, 0, F::Ninguno, "Bancos");
        // The bank's name is itself the key: there is no company column and no separate code,
        // hence no call to conNombre.
        d.campos = {texto("Banco", "Banco", 50, true), numero("Orden", "Orden")};
        d.columnaClave = s("Banco");
        d.orden = s("Banco");
        r.push_back(d);
    }
    r.push_back(
        tecleado(base("TfmEstatu", "Estatus Tickets", 21, 1, 19, 0, F::Compania, "taStatus"),
                 {oculto("IdCompania", T::Entero, true), texto("IdStatus", "Código", 10, true),
                  texto("Descripcion", "Descripción", 35), texto("Email", "Email", 100), texto("CC", "CC", 100)},
                 "IdStatus"));
    {
        auto d = base("TfmTiempoDeEntrega", "Tiempos de entrega", 22, 1, 20, 0, F::Ninguno, "TiemposDeEntrega");
        // Again the text is the key, and Dias starts at 0 on a new row.
        d.campos = {texto("IdTiempoDeEntrega", "Tiempo de entrega", 50, true), numero("Dias", "Días")};
        d.columnaClave = s("IdTiempoDeEntrega");
        d.defectos = {{s("Dias"), 0}};
        d.orden = s("IdTiempoDeEntrega");
        r.push_back(d);
    }
    // Rights position 0 means that editing and deleting ports is not checked.
    r.push_back(tecleado(base("TfmPuerto", "Puerto", 24, 1, 0, 0, F::Compania, "trPuertos"),
                         {oculto("IdCompania", T::Entero, true), texto("Puerto", "Puerto", 50, true)}, "Puerto"));
    {
        auto d = base("TfmFormaDePago", "Forma de Pago", 26, 1, 21, 0, F::Ninguno, "FormasDePago");
        d.campos = {texto("FormaDePago", "Forma de pago", 20, true), texto("FormaDePagoDescripcion", "Descripción", 50),
                    casilla("EsEfectivo", "Es Efectivo")};
        d.columnaClave = s("FormaDePago");
        d.defectos = {{s("EsEfectivo"), false}};
        d.orden = s("FormaDePago");
        r.push_back(d);
    }
    // Cash registers belong to a branch, so the filter covers company and branch, and both are
    // hidden parts of the key.
    r.push_back(tecleado(base("TfmCaja", "Cajas", 28, 1, 22, 0, F::CompaniaSucursal, "Cajas"),
                         {oculto("IdCompania", T::Entero, true), oculto("IdSucursal", T::Entero, true),
                          texto("IdCaja", "Código", 10, true), texto("CajaNombre", "Nombre", 50),
                          texto("CajaDescripcion", "Descripción", 50), texto("Ubicacion", "Ubicación", 50)},
                         "IdCaja"));
    r.push_back(tecleado(base("TfmFormasDeEnvio", "Formas de Envío", 29, 1, 23, 0, F::Compania, "FormasDeEnvio"),
                         {oculto("IdCompania", T::Entero, true), texto("FormaDeEnvio", "Forma de envío", 50, true)},
                         "FormaDeEnvio"));
    // Shares rights position 19 with the ticket statuses of window 21, so a change to that right
    // reaches both windows.
    r.push_back(tecleado(base("TfmEstatusOrden", "Estatus Orden de Compra", 30, 1, 19, 0, F::Compania, "OrdenesStatus"),
                         {oculto("IdCompania", T::Entero, true), texto("IdStatus", "Código", 10, true),
                          texto("Descripcion", "Descripción", 35)},
                         "IdStatus"));
    {
        auto d = base("TfmTLote", "Lote", 31, 1, 24, 31, F::Compania, "TLotes");
        d.campos = {oculto("IdCompania", T::Entero, true), numero("TLote", "Lote", T::Entero, true),
                    numero("Fecha", "Fecha", T::Fecha), texto("Referencia", "Referencia", 50)};
        d.columnaClave = s("TLote");
        d.regla = R::Siguiente;
        // The number is assigned by the rule; this is the one catalogue here that also locks the
        // key against typing.
        d.claveBloqueada = true;
        // The date goes through campoFechaServidor because a value in `defectos` is fixed when the
        // descriptor is built and could not follow the day of entry.
        d.campoFechaServidor = s("Fecha");
        r.push_back(d);
    }
    {
        auto d = base("TfmPlan", "Planes", 32, 1, 2, 0, F::Compania, "Planes");
        d.campos = {oculto("IdCompania", T::Entero, true), texto("IdPlan", "Código", 10, true),
                    texto("PlanNombre", "Nombre", 50), casilla("Activo", "Activo")};
        d.columnaClave = s("IdPlan");
        d.defectos = {{s("Activo"), Si}};
        d.orden = s("PlanNombre");
        // Saving a plan is followed by a TDM update, as with the units.
        d.despuesDeGrabar = [](TDM &tdm) { tdm.ActualizaPlanes(); };
        r.push_back(d);
    }
    {
        auto d = base("TfmGasto", "Gastos en liquidación", 33, 1, 2, 0, F::Ninguno, "LiquidacionGastos");
        d.campos = {oculto("IdCompania", T::Entero, true), texto("IdLiquidacionGasto", "Gasto", 50, true),
                    lista("IdMoneda", "Moneda", T::Texto), lista("IdTermino", "Término", T::Texto),
                    numero("Orden", "Orden")};
        d.columnaClave = s("IdLiquidacionGasto");
        d.defectos = {{s("Orden"), 0}};
        d.orden = s("IdLiquidacionGasto");
        // The terms are offered by their Orden column and then by name, not by code; 6 is the
        // Término window.
        d.listas = {
            {s("IdMoneda"), ListaConsulta::deCompania("Monedas", "IdMoneda", "MonedaNombre"), {}, 5},
            {s("IdTermino"),
             ListaConsulta::deCompania("Terminos", "IdTermino", "TerminoNombre", {}, {s("Orden"), s("TerminoNombre")}),
             {},
             6}};
        r.push_back(d);
    }
    r.push_back(numerado("TfmSCategoria", "Categoría (Suplidor)", 101, 2, 1, "SuplidoresCategorias",
                         "IdSuplidorCategoria", "SuplidorCategoriaNombre"));
    r.push_back(numerado("TfmCategoria", "Categoría (clientes)", 201, 3, 1, "ClientesCategorias", "IdClienteCategoria",
                         "ClienteCategoriaNombre"));
    {
        auto d = base("TfmCobrador", "Cobrador", 203, 3, 2, 203, F::Compania, "Cobradores");
        // Built apart from the list because numero takes no format. With this one a commission of
        // 1500 reads 1,500, without decimals.
        CampoCatalogo comision = numero("Comision", "Comisión", T::Dinero);
        comision.campo.formato = s("#,##0");
        d.campos = {oculto("IdCompania", T::Entero, true),
                    texto("IdCobrador", "Código", 10, true),
                    texto("CobradorNombre", "Nombre", 50),
                    texto("Identificacion", "Identificación", 25),
                    comision,
                    casilla("Activo", "Activo")};
        // The three calls fix the column order: contact data goes in before Activo, geography
        // after it, and the replication flags last.
        conContacto(d, 25);
        conGeografia(d, "Provicia");
        conNombre(d, "IdCobrador", "CobradorNombre", true);
        d.defectos = {{s("Comision"), 0}, {s("Activo"), Si}};
        d.orden = s("IdCobrador");
        // Runs on the window itself, and the session setting is read at that moment, not when the
        // descriptor is built.
        d.completar = [](TfmCatalogo &v) {
            // With the masters loaded in the list, names come first and sorted.
            if (TDM::instance().Sesion.CargarMaestrosEnListado) {
                // The new order replaces the one by code given above and has to be set before the
                // data is opened.
                v.qrDatos->setOrden(QStringLiteral("CobradorNombre"), false);
                v.qrDatos->abrir();
                // moveSection counts visual positions, so passing the field's index relies on the
                // columns still standing in field order.
                v.dxGrid->horizontalHeader()->moveSection(v.qrDatos->indiceCampo(QStringLiteral("CobradorNombre")), 0);
            }
        };
        r.push_back(d);
    }
    {
        auto d = base("TfmTransportista", "Transportista", 220, 3, 2, 220, F::Compania, "Transportistas");
        d.campos = {oculto("IdCompania", T::Entero, true), texto("IdTransportista", "Código", 10, true),
                    texto("TransportistaNombre", "Nombre", 50), texto("Identificacion", "Identificación", 15),
                    casilla("Activo", "Activo")};
        conContacto(d, 15);
        conGeografia(d, "Provincia");
        conNombre(d, "IdTransportista", "TransportistaNombre", true);
        d.defectos = {{s("Activo"), Si}};
        r.push_back(d);
    }
    {
        auto d =
            base("TfmSubCategoria", "Sub-Categoría (clientes)", 223, 3, 0, 223, F::Compania, "ClientesSubCategorias");
        d.campos = {oculto("IdCompania", T::Entero, true), lista("IdClienteCategoria", "Categoría", T::Entero, true),
                    numero("IdClienteSubCategoria", "Código", T::Entero, true),
                    texto("ClienteSubCategoriaNombre", "Nombre", 50)};
        conNombre(d, "IdClienteSubCategoria", "ClienteSubCategoriaNombre", true);
        // The number is counted within the parent key: if category 5 holds subcategories 1 and 2,
        // its next one is 3, whatever other categories contain.
        d.regla = R::Siguiente;
        d.clavesPadre = {s("IdClienteCategoria")};
        d.listas = {{s("IdClienteCategoria"),
                     ListaConsulta::deCompania("ClientesCategorias", "IdClienteCategoria", "ClienteCategoriaNombre"),
                     {},
                     201}};
        r.push_back(d);
    }
    // Declared outside the blocks because the product category and the family windows use the same
    // look-up.
    const auto clases = ListaConsulta::deCompania("ProductosClases", "IdProductoClase", "ProductoClaseNombre");
    {
        auto d = base("TfmPCategoria", "Categoria (Producto)", 301, 4, 1, 301, F::Compania, "ProductosCategorias");
        d.campos = {oculto("IdCompania", T::Entero, true), lista("IdProductoClase", "Clase", T::Entero, true),
                    numero("IdProductoCategoria", "Código", T::Entero, true),
                    texto("ProductoCategoriaNombre", "Nombre", 50)};
        conNombre(d, "IdProductoCategoria", "ProductoCategoriaNombre", true);
        d.regla = R::Siguiente;
        // The class is the parent key, so category numbers start again in each class and a
        // category is identified by class and number together.
        d.clavesPadre = {s("IdProductoClase")};
        d.listas = {{s("IdProductoClase"), clases, {}, 304}};
        d.vecinas = {{s("Familia"), 305}};
        r.push_back(d);
    }
    r.push_back(numerado("TfmMarca", "Marca", 303, 4, 3, "ProductosMarcas", "IdProductoMarca", "ProductoMarcaNombre"));
    {
        auto d = numerado("TfmClase", "Clase", 304, 4, 4, "ProductosClases", "IdProductoClase", "ProductoClaseNombre");
        // The neighbours are the two levels below a class: its categories and its families.
        d.vecinas = {{s("Categoría"), 301}, {s("Familia"), 305}};
        r.push_back(d);
    }
    {
        auto d = base("TfmFamilia", "Familia", 305, 4, 5, 305, F::Compania, "ProductosFamilias");
        d.campos = {oculto("IdCompania", T::Entero, true), lista("IdProductoClase", "Clase", T::Entero, true),
                    lista("IdProductoCategoria", "Categoría", T::Entero, true),
                    numero("IdProductoFamilia", "Código", T::Entero, true),
                    texto("ProductoFamiliaNombre", "Nombre", 50)};
        conNombre(d, "IdProductoFamilia", "ProductoFamiliaNombre", true);
        d.regla = R::Siguiente;
        // Families are numbered within class and category together, so both must be known before a
        // number can be given.
        d.clavesPadre = {s("IdProductoClase"), s("IdProductoCategoria")};
        // The category look-up lists the class as its parent, so its choices follow the class
        // selected; the class look-up has no parent.
        d.listas = {{s("IdProductoClase"), clases, {}, 304},
                    {s("IdProductoCategoria"),
                     ListaConsulta::deCompania("ProductosCategorias", "IdProductoCategoria", "ProductoCategoriaNombre",
                                               {s("IdProductoClase")}),
                     {s("IdProductoClase")},
                     301}};
        r.push_back(d);
    }
    r.push_back(
        numerado("TfmTamano", "Tamaños", 310, 4, 0, "ProductosTamanos", "IdProductoTamano", "ProductoTamanoNombre"));
    {
        auto d = base("TfmTipoDeArticulo", "Tipos de Artículo", 801, 4, 11, 801, F::Compania, "taTipoArticulo");
        d.campos = {oculto("IdCompania", T::Entero, true), texto("IdTipoArticulo", "Código", 10, true),
                    texto("Descripcion", "Descripción", 35), numero("DiasLaboral", "Días laborables")};
        conNombre(d, "IdTipoArticulo", "Descripcion", false);
        // This rule works on a text key, whereas the next-number and identity rules here go with
        // integer columns.
        d.regla = R::CuatroDigitos;
        d.defectos = {{s("DiasLaboral"), 1}};
        r.push_back(d);
    }
}

// A scale: a header numbered by the database and its bands on the "Tabla" tab.
DescriptorCatalogo escala(const char *clase, const char *titulo, int id, int modulo, int derechos, const char *tabla,
                          const char *clave, const char *nombre, TablaDeBandas::Definicion bandas) {
    DescriptorCatalogo d = base(clase, titulo, id, modulo, derechos, id, F::Compania, tabla);
    // Callers insert extra header columns at index 3, just before Activo, so a change in this list
    // moves them.
    d.campos = {oculto("IdCompania", T::Entero, true), numero(clave, "Código", T::Entero, true),
                texto(nombre, "Nombre", 50), casilla("Activo", "Activo")};
    conNombre(d, clave, nombre, false);
    // The database gives the number on insert, so the header has no code until it is saved.
    d.regla = R::Identidad;
    d.defectos = {{s("Activo"), Si}};
    // Must come before the function below, which keeps its own copy of `bandas`; a value set later
    // would not reach it.
    bandas.claveCabecera = s(clave);
    d.completar = [bandas](TfmCatalogo &v) { new TablaDeBandas(v, bandas); };
    return d;
}

// For the unit Monto the headings are Monto desde and Monto hasta. The third column, a percentage
// unless the caller names another, gets no label.
std::vector<Campo> bandas(T tipo, const char *unidad, const char *tercera = "Pct", T tipoTercera = T::Dinero) {
    return {{s("Desde"), tipo, s(unidad) + QStringLiteral(" desde")},
            {s("Hasta"), tipo, s(unidad) + QStringLiteral(" hasta")},
            {s(tercera), tipoTercera}};
}

void agregarEscalas(std::vector<DescriptorCatalogo> &r) {
    // The bands are amounts of money, and claveCabecera is not given because escala fills it in
    // from the header's key.
    r.push_back(
        escala("TfmFDescuento", "Descuentos en factura", 221, 3, 18, "ClientesFDescuentos", "IdClienteFDescuento",
               "FDescuentoNombre",
               {s("ClientesFDescuentosDetalle"), s("IdClienteFDescuentoDetalle"), {}, bandas(T::Dinero, "Monto")}));
    // The same shape with whole days in place of money as the limits of a band.
    r.push_back(escala("TfmIDescuento", "Descuentos en ingreso (pronto pago)", 222, 3, 19, "ClientesIDescuentos",
                       "IdClienteIDescuento", "IDescuentoNombre",
                       {s("ClientesIDescuentosDetalle"),
                        s("IdClienteIDescuentoDetalle"),
                        {},
                        bandas(T::Entero, "Días de vencimiento")}));
    {
        auto d = escala("TfmFIncremento", "Incrementos en factura", 226, 3, 25, "ClientesFIncrementos",
                        "IdClienteFIncremento", "FIncrementoNombre",
                        {s("ClientesFIncrementosDetalle"),
                         s("IdClienteFIncrementoDetalle"),
                         {},
                         bandas(T::Dinero, "Monto"),
                         false,
                         s("Esta condición solo aplica para el monto general de la transacción.")});
        // Goes between the name and Activo. This Pct belongs to the header and is separate from
        // the Pct of each band.
        d.campos.insert(d.campos.begin() + 3, numero("Pct", "(% de incremento por producto)", T::Dinero));
        r.push_back(d);
    }
    {
        auto d =
            escala("TfmOferta", "Ofertas", 308, 4, 8, "ProductosOfertas", "IdProductoOferta", "ProductoOfertaNombre",
                   {s("ProductosOfertasDetalle"),
                    s("IdProductoOfertaDetalle"),
                    {},
                    bandas(T::Entero, "Cantidad", "Cantidad", T::Entero),
                    true,
                    {},
                    s("#,##0")});
        // Both columns land before Activo in the order written. The header's Cantidad is distinct
        // from the Cantidad of the bands, which takes the place of their percentage.
        d.campos.insert(d.campos.begin() + 3,
                        {numero("Condicion", "Condición", T::Dinero), numero("Cantidad", "Oferta", T::Dinero)});
        // escala has already stored the function that creates the bands. It is kept here because
        // the assignment below replaces it, and without calling it the window would have no bands.
        const auto conBandas = d.completar;
        d.completar = [conBandas](TfmCatalogo &v) {
            conBandas(v);
            // The label has tsDatos as its parent, so Qt deletes it together with that widget.
            v.formulario()->addRow(new QLabel(QStringLiteral("(Condición progresiva)"), v.tsDatos));
        };
        r.push_back(d);
    }
}

// Choices for the MapaEstadoLink column, written with underscores for spaces. Rows keep the chosen
// text, so altering a spelling here separates it from what is already stored.
const char *const mapasDeProvincia[] = {"Azua",
                                        "Bahoruco",
                                        "Barahona",
                                        "Dajabon",
                                        "Duarte",
                                        "El_Seibo",
                                        "Elias_Piña",
                                        "Espaillat",
                                        "Hato_Mayor",
                                        "Independencia",
                                        "La_Altagracia",
                                        "La_Romana",
                                        "La_Vega",
                                        "Maria_Trinidad_Sanchez",
                                        "Monseñor_Novel",
                                        "Monte_Plata",
                                        "Montecristi",
                                        "Pedernales",
                                        "Peravia",
                                        "Puerto_Plata",
                                        "Salcedo",
                                        "Samana",
                                        "San_Cristobal",
                                        "San_Juan",
                                        "San_Pedro_de_Macoris",
                                        "Sanchez_Ramirez",
                                        "Santiago",
                                        "Santiago_Rodriguez",
                                        "Santo_Domingo",
                                        "Valverde"};

// Each geographic level carries the keys of the levels above it, so a sector is identified by
// country, state, city and its own number.
void agregarGeografiaYTerminos(std::vector<DescriptorCatalogo> &r) {
    {
        auto d = base("TfmPais", "País", 9, 1, 9, 0, F::Ninguno, "Paises");
        d.campos = {numero("IdPais", "Código", T::Entero, true), texto("PaisNombre", "Nombre", 50),
                    texto("PaisNC", "Abreviado", 10)};
        conNombre(d, "IdPais", "PaisNombre", true);
        // With no parent keys and no company column, countries are numbered across the whole
        // table.
        d.regla = R::Siguiente;
        d.vecinas = {{s("Estado"), 10}, {s("Ciudad"), 11}, {s("Zip"), 12}};
        r.push_back(d);
    }
    {
        auto d = base("TfmEstado", "Provincia", 10, 1, 10, 0, F::Ninguno, "Estados");
        QStringList mapas;
        for (const char *m : mapasDeProvincia)
            mapas << s(m);
        // The map column is spelled out in full because none of the builders makes a column with
        // fixed options.
        d.campos = {lista("IdPais", "País", T::Entero, true),
                    numero("IdEstado", "Código", T::Entero, true),
                    texto("EstadoNombre", "Nombre", 50),
                    texto("EstadoNC", "Abreviado", 10),
                    {{s("MapaEstadoLink"), T::Texto, s("Mapa")}, E::Opciones, 50, s("Mapa:"), mapas}};
        conNombre(d, "IdEstado", "EstadoNombre", true);
        d.regla = R::Siguiente;
        // One parent, the country, matched by the single look-up added below; the two counts must
        // agree with the list columns in `campos`.
        d.clavesPadre = geografia.mid(0, 1);
        listasGeograficas(d, 1);
        d.vecinas = {{s("Ciudad"), 11}, {s("Sector:"), 12}};
        r.push_back(d);
    }
    {
        auto d = base("TfmCiudad", "Ciudad", 11, 1, 11, 0, F::Ninguno, "Ciudades");
        d.campos = {lista("IdPais", "País", T::Entero, true), lista("IdEstado", "Estado", T::Entero, true),
                    numero("IdCiudad", "Código", T::Entero, true), texto("CiudadNombre", "Nombre", 50)};
        conNombre(d, "IdCiudad", "CiudadNombre", true);
        d.regla = R::Siguiente;
        // Two levels now, country and state, so city numbers start again in each state.
        d.clavesPadre = geografia.mid(0, 2);
        d.orden = s("CiudadNombre");
        listasGeograficas(d, 2);
        d.vecinas = {{s("Zip"), 12}};
        r.push_back(d);
    }
    {
        auto d = base("TfmZip", "Sectores", 12, 1, 12, 0, F::Ninguno, "Zip");
        // Deleting a sector asks for position 7 while editing keeps position 12; the assignment
        // has to follow base, which sets both alike.
        d.derechoBorrar = 7;
        d.campos = {lista("IdPais", "País", T::Entero, true), lista("IdEstado", "Provincia", T::Entero, true),
                    lista("IdCiudad", "Ciudad", T::Entero, true), numero("IdZip", "Código", T::Entero, true),
                    texto("Zip", "Nombre", 50)};
        conNombre(d, "IdZip", "Zip", true);
        d.regla = R::Siguiente;
        // Three parents and three look-ups, while the sector's own number is the last part of the
        // key.
        d.clavesPadre = geografia.mid(0, 3);
        listasGeograficas(d, 3);
        r.push_back(d);
    }
    {
        auto d = base("TfmTermino", "Término", 6, 1, 6, 0, F::Compania, "Terminos");
        d.campos = {oculto("IdCompania", T::Entero, true),
                    texto("IdTermino", "Código", 10, true),
                    texto("TerminoNombre", "Nombre", 50),
                    texto("TerminoDescripcion", "Descripción", 50),
                    numero("DiasVencimiento", "Días de vencimiento"),
                    numero("Cuotas", "Cuotas"),
                    numero("Orden", "Orden")};
        conNombre(d, "IdTermino", "TerminoNombre", true);
        // A new term means 30 days and one instalment. Orden 0 makes new terms tie in the look-up
        // of window 33, where the name then decides.
        d.defectos = {{s("DiasVencimiento"), 30}, {s("Cuotas"), 1}, {s("Orden"), 0}};
        d.orden = s("TerminoNombre");
        r.push_back(d);
    }
}

} // namespace

// Builds the whole set anew on each call, so callers get their own copy and may change it freely.
std::vector<DescriptorCatalogo> descriptoresCatalogos() {
    std::vector<DescriptorCatalogo> r;
    agregarCatalogos(r);
    agregarEscalas(r);
    agregarGeografiaYTerminos(r);
    return r;
}

DescriptorCatalogo descriptorCatalogo(int idVentana) {
    // The temporary vector lives until the loop ends, and the match is copied out before it goes.
    // Each call builds every descriptor to find one, so a result needed often is better kept.
    for (DescriptorCatalogo &d : descriptoresCatalogos())
        if (d.id == idVentana) return d;
    // An unknown id yields a default descriptor rather than an error, so the caller has to
    // recognise it, for instance by its empty table name.
    return {};
}

} // namespace velmar
