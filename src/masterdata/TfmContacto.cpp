/*
 * Supplies the field and look-up tables that contact windows are built from, and the window
 * behaviour they share over one profile. The constructor chains the profile's rules onto the
 * dataset's new-record and before-save hooks. A save is checked first, then handed to the base
 * class; the before-save hook leaves any automatic code in `codigoAsignado_`, which
 * `dxGrabarClick()` reads afterwards to announce it and pass it to the main window. In the other
 * direction, showing or activating the window ends in `activada()`, which takes an add request or
 * a code left in the main window.
 */
#include "TfmContacto.h"
#include "AlSalir.h"
#include "AplicacionVelmar.h"

#include "CodigoAutomatico.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TfmMain.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>

namespace velmar {

// `nombre` is used twice: as the look-up's name column and as the sole entry of the definition's
// last list.
ListaCatalogo listaDe(const char *campo, const char *tabla, const char *clave, const char *nombre, int vecina,
                      bool porCompania, QStringList padres, QStringList camposPadre) {
    const QString n = QString::fromLatin1(nombre);
    // Without separate names, the row's fields are taken to be called like the parent columns.
    // `IdSubZona` relies on this, its parent being `IdZona` on both sides, while the sub-category
    // passes the row's own category field for the column `IdClienteCategoria`.
    if (camposPadre.isEmpty()) camposPadre = padres;
    return {QString::fromLatin1(campo),
            {QString::fromLatin1(tabla), QString::fromLatin1(clave), n, porCompania, padres, {n}},
            camposPadre,
            vecina};
}

// The four arguments are the row's field names, which differ between contact tables; the tables
// looked up stay the same. The geography lists come first and the ten lists below follow in this
// order.
std::vector<ListaCatalogo> listasComerciales(const char *categoria, const char *subCategoria, const char *fDescuento,
                                             const char *iDescuento) {
    std::vector<ListaCatalogo> r = listasGeografia();
    const std::vector<ListaCatalogo> mas{
        listaDe(categoria, "ClientesCategorias", "IdClienteCategoria", "ClienteCategoriaNombre", 201),
        listaDe(subCategoria, "ClientesSubCategorias", "IdClienteSubCategoria", "ClienteSubCategoriaNombre", 223, true,
                {QStringLiteral("IdClienteCategoria")}, {QString::fromLatin1(categoria)}),
        listaDe("IdZona", "Zonas", "IdZona", "ZonaNombre", 14),
        listaDe("IdSubZona", "SubZonas", "IdSubZona", "SubZonaNombre", 15, true, {QStringLiteral("IdZona")}),
        listaDe("IdVendedor", "Vendedores", "IdVendedor", "VendedorNombre", 202),
        listaDe("IdTermino", "Terminos", "IdTermino", "TerminoNombre", 6),
        listaDe("IdMoneda", "Monedas", "IdMoneda", "MonedaNombre", 5),
        listaDe(fDescuento, "ClientesFDescuentos", "IdClienteFDescuento", "FDescuentoNombre", 221),
        listaDe(iDescuento, "ClientesIDescuentos", "IdClienteIDescuento", "IDescuentoNombre", 222),
        listaDe("IdSucursal", "Sucursales", "IdSucursal", "SucursalNombre", 3),
    };
    r.insert(r.end(), mas.begin(), mas.end());
    return r;
}

CampoCatalogo campoDe(const char *nombre, Campo::Tipo tipo, CampoCatalogo::Editor editor, int ancho,
                      const char *etiqueta, bool clave) {
    // The label keeps its colon for the form while the field's title loses it: "Código:" gives the
    // title "Código", and "Activo" stays as it is. Labels are read as UTF-8 because they carry
    // accents; field names are plain Latin-1.
    QString titulo = QString::fromUtf8(etiqueta);
    if (titulo.endsWith(u':')) titulo.chop(1);
    return {Campo(QString::fromLatin1(nombre), tipo, titulo, clave), editor, ancho, QString::fromUtf8(etiqueta)};
}

DescriptorCatalogo descriptorContacto(const char *clase, const char *titulo, int id, int modulo, int derechos,
                                      const PerfilContacto &perfil, bool porNombre) {
    DescriptorCatalogo d;
    d.clase = QString::fromLatin1(clase);
    d.titulo = QString::fromUtf8(titulo);
    d.id = d.favoritos = id;
    d.modulo = modulo;
    d.derechoEditar = d.derechoBorrar = derechos;
    d.tabla = QString::fromLatin1(perfil.tabla);
    d.columnaClave = QString::fromLatin1(perfil.columnaCodigo);
    d.columnaNombre = QString::fromLatin1(perfil.columnaNombre);
    // Uses the two columns filled in just above, so it has to come after them.
    d.orden = porNombre ? d.columnaNombre : d.columnaClave;
    return d;
}

std::vector<CampoCatalogo> camposComerciales(const char *codigo, const char *nombre, const char *categoria,
                                             const char *subCategoria, const char *fDescuento, const char *iDescuento) {
    using T = Campo::Tipo;
    using E = CampoCatalogo::Editor;
    std::vector<CampoCatalogo> r{
        campoDe("IdCompania", T::Entero, E::Ninguno, 0, "", true),
        campoDe(codigo, T::Texto, E::Texto, 10, "Código:", true),
        campoDe(nombre, T::Texto, E::Texto, 50, "Nombre:"),
        campoDe("Identificacion", T::Texto, E::Texto, 20, "Cédula:"),
        campoDe("RNC", T::Texto, E::Texto, 20, "RNC:"),
        campoDe("PermisoDeDroga", T::Texto, E::Texto, 10, "PD:"),
        campoDe("SitioWeb", T::Texto, E::Texto, 200, "Sitio Web:"),
        campoDe("Activo", T::Booleano, E::Casilla, 0, "Activo"),
        campoDe("EsAsegurador", T::Booleano, E::Casilla, 0, "Asegurador:"),
        campoDe("ContactoNombre", T::Texto, E::Texto, 50, "Contacto:"),
        campoDe("Contrasena", T::Texto, E::Texto, 20, "Password:"),
        campoDe(categoria, T::Entero, E::Lista, 0, "Categoría:"),
        campoDe(subCategoria, T::Entero, E::Lista, 0, "Sub-Categ.:"),
        campoDe("IdZona", T::Texto, E::Lista, 0, "Zona:"),
        campoDe("IdSubZona", T::Texto, E::Lista, 0, "SubZona:"),
        campoDe("IdVendedor", T::Texto, E::Lista, 0, "Vendedor:"),
        campoDe("IdTermino", T::Texto, E::Lista, 0, "Término:"),
        campoDe("IdMoneda", T::Texto, E::Lista, 0, "Moneda:"),
        campoDe("LimiteCredito", T::Dinero, E::Texto, 0, "Límite de Crédito:"),
        campoDe("ConImpuesto", T::Booleano, E::Casilla, 0, "Calcular Impuesto:"),
        campoDe(fDescuento, T::Entero, E::Lista, 0, "Factura:"),
        campoDe(iDescuento, T::Entero, E::Lista, 0, "Ingreso:"),
        campoDe("IdSucursal", T::Entero, E::Lista, 0, "Sucursal"),
        campoDe("Comentario", T::Texto, E::Ninguno, 0, "Comentario:"),
        campoDe("Replicar", T::Booleano, E::Ninguno, 0, ""),
        campoDe("Publicar", T::Booleano, E::Ninguno, 0, ""),
    };
    // The insertion point below is a fixed position: `ContactoNombre` is entry 9 counting from 0,
    // so the location fields start at 10 and push `Contrasena` from 10 to 21, there being eleven
    // of them with the fax. A field added or removed before `ContactoNombre` means changing that
    // 10 too.
    const std::vector<CampoCatalogo> ubicacion = camposDeUbicacion(true);
    // Right after the contact's name, as the form shows them.
    r.insert(r.begin() + 10, ubicacion.begin(), ubicacion.end());
    return r;
}

std::vector<CampoCatalogo> camposDeUbicacion(bool conFax) {
    using T = Campo::Tipo;
    using E = CampoCatalogo::Editor;
    std::vector<CampoCatalogo> r{campoDe("Telefono1", T::Texto, E::Texto, 25, "Teléfono 1:"),
                                 campoDe("Telefono2", T::Texto, E::Texto, 25, "Teléfono 2:"),
                                 campoDe("Celular", T::Texto, E::Texto, 25, "Celular:"),
                                 campoDe("Beeper", T::Texto, E::Texto, 25, "Beeper:")};
    // Added here, before the e-mail, so that the fax follows the other numbers.
    if (conFax) r.push_back(campoDe("Fax", T::Texto, E::Texto, 25, "Fax:"));
    r.insert(
        r.end(),
        {campoDe("Email", T::Texto, E::Texto, 100, "Email:"), campoDe("Direccion", T::Texto, E::Texto, 100, "Calle:"),
         campoDe("IdPais", T::Entero, E::Lista, 0, "País:"), campoDe("IdEstado", T::Entero, E::Lista, 0, "Provincia:"),
         campoDe("IdCiudad", T::Entero, E::Lista, 0, "Ciudad:"), campoDe("IdZip", T::Entero, E::Lista, 0, "Sector:")});
    return r;
}

// Builds fifteen fields, three for each number from 2 to 6, grouped by contact: `ContactoNombre2`,
// `Email2`, `Referencia2`, then `ContactoNombre3` and so on.
std::vector<CampoCatalogo> otrosContactos() {
    std::vector<CampoCatalogo> r;
    static const char *const columnas[][2] = {
        {"ContactoNombre", "Contacto"}, {"Email", "Email"}, {"Referencia", "Referencia"}};
    for (int n = 2; n <= 6; ++n)
        for (const auto &c : columnas) {
            const QByteArray nombre = c[0] + QByteArray::number(n);
            const QByteArray etiqueta = c[1] + QByteArray(" ") + QByteArray::number(n) + ':';
            // The width hangs on the first letter: only `ContactoNombre` starts with C and gets
            // 50, the others 100. Another column starting with C would get 50 as well. The byte
            // arrays may die after the call because `campoDe()` copies them into strings.
            r.push_back(campoDe(nombre.constData(), Campo::Tipo::Texto, CampoCatalogo::Editor::Texto,
                                c[0][0] == 'C' ? 50 : 100, etiqueta.constData()));
        }
    return r;
}

std::vector<ListaCatalogo> listasGeografia() {
    // The kit's geography definitions, their captions opening the geography windows (9 on).
    const QStringList &campos = camposGeograficos();
    std::vector<ListaCatalogo> r;
    // Each level has all the levels before it as parents: entry 0 has none and opens window 9,
    // entry 3 has the first three and opens window 12. The order of `camposGeograficos()`
    // therefore matters.
    for (int i = 0; i < 4; ++i)
        r.push_back({campos[i], definicionGeografica(i), campos.mid(0, i), 9 + i});
    return r;
}

// `perfil` is kept by reference and compared by address with `perfilVendedor`, so callers must
// pass the shared profile object itself, not a temporary or a copy, and it must outlive the
// window.
TfmContacto::TfmContacto(TDM &tdm, DescriptorCatalogo descriptor, const PerfilContacto &perfil, Anuncio anuncio,
                         QWidget *padre)
    : TfmCatalogo(tdm, std::move(descriptor), padre), reglas_(perfil, tdm.Velmar(), tdm.Sesion), perfil_(perfil),
      anuncio_(anuncio) {
    // The handler already installed is moved out and called first from the new one. Replacing it
    // outright would lose its work, and running it last could overwrite the profile's initial
    // values.
    auto alNuevo = std::move(qrDatos->alNuevoRegistro);
    qrDatos->alNuevoRegistro = [this, alNuevo] {
        if (alNuevo) alNuevo();
        for (const auto &[campo, valor] : reglas_.valoresIniciales())
            qrDatos->setValor(campo, valor);
    };
    // Chained the same way: the earlier handler finishes before the contact rules see the row, and
    // if it throws, `qrDatosBeforePost()` does not run and takes no code.
    auto antes = std::move(qrDatos->antesDeGrabar);
    qrDatos->antesDeGrabar = [this, antes] {
        if (antes) antes();
        qrDatosBeforePost();
    };
    // The name or the code goes first in the list, as the list is ordered.
    const QString primera = QString::fromLatin1(
        tdm.Sesion.CargarMaestrosEnListado || &perfil == &perfilVendedor ? perfil.columnaNombre : perfil.columnaCodigo);
    // The field's index in the dataset serves as the grid's logical column; `moveSection()` wants
    // visual positions, hence the conversion.
    const int columna = qrDatos->indiceCampo(primera);
    dxGrid->horizontalHeader()->moveSection(dxGrid->horizontalHeader()->visualIndex(columna), 0);
}

// Moves existing editors out of the main form instead of creating new ones, so their bindings stay
// as they were. Columns without an editor are skipped.
QFormLayout *TfmContacto::pagina(const QString &titulo, const QStringList &columnas) {
    auto *hoja = new QWidget;
    auto *forma = new QFormLayout(hoja);
    for (const QString &c : columnas) {
        QWidget *w = editor(c);
        if (!w) continue;
        const QFormLayout::TakeRowResult fila = formulario()->takeRow(w);
        QWidget *etiqueta = fila.labelItem ? fila.labelItem->widget() : nullptr;
        // `takeRow()` hands the layout items over to the caller. Deleting them frees only the
        // items; the label and the editor live on and go into the new page.
        delete fila.labelItem;
        delete fila.fieldItem;
        if (etiqueta) {
            etiqueta->setParent(hoja);
            forma->addRow(etiqueta, w);
        } else {
            forma->addRow(w);
        }
        w->setParent(hoja);
        // Changing a widget's parent hides it, so the editor has to be shown again.
        w->show();
    }
    fijarTag(hoja, 1);
    // Inserting at the list's current position puts successive pages in the order of the calls,
    // with the list still after them.
    pcDatos->insertTab(pcDatos->indexOf(tsListado), hoja, titulo);
    return forma;
}

// The layout must already belong to a widget, as the one returned by `pagina()` does, since that
// widget becomes the editor's parent.
QPlainTextEdit *TfmContacto::memo(QFormLayout *forma, const QString &etiqueta, const QString &campo) {
    auto *e = new QPlainTextEdit(forma->parentWidget());
    e->setObjectName(campo);
    dsDatos->enlazar(e, campo);
    forma->addRow(etiqueta, e);
    return e;
}

// Only ever disables the editor; enabling it again is left to `dxNuevoClick()`. With codes typed
// by hand it does nothing.
void TfmContacto::bloquearCodigo() {
    QLineEdit *codigo = dxCodigo();
    if (!codigo) return;
    if (reglas_.codigoAutomatico() && (codigoSiempreBloqueado || modo() == Modo::Agrega)) codigo->setEnabled(false);
}

void TfmContacto::dxNuevoClick() {
    // A pending record is saved by the window's own rules first, never posted around them.
    if (qrDatos->editando() && !BrlDbWhere.buscando() && !dxGrabarClick()) return;
    // The base goes first, because `bloquearCodigo()` looks at the mode the window is in
    // afterwards. The editor is enabled before that check so that a lock left by an earlier
    // addition does not persist when codes are no longer automatic.
    TfmCatalogo::dxNuevoClick();
    if (QLineEdit *codigo = dxCodigo(); codigo && !codigoSiempreBloqueado) codigo->setEnabled(true);
    bloquearCodigo();
}

void TfmContacto::dxEditarClick() {
    TfmCatalogo::dxEditarClick();
    bloquearCodigo();
}

bool TfmContacto::dxGrabarClick() {
    // With no record being edited there is nothing to verify or number, so the base handles the
    // click alone.
    if (!qrDatos->editando()) return TfmCatalogo::dxGrabarClick();
    const bool agregando = qrDatos->estado() == ConjuntoDatos::Estado::Insercion;
    // Refusals come before the save's transaction begins: no box while it is open.
    if (const auto rechazo = reglas_.verificar(*qrDatos, agregando)) {
        rechazo->mostrar(rechazo->mensaje);
        if (rechazo->enNombre && dxNombre()) {
            // The page is brought forward first, since the name box cannot take the focus while
            // another page hides it.
            pcDatos->setCurrentWidget(tsDatos);
            dxNombre()->setFocus();
        }
        return false;
    }
    tdm_.Pantalla = QString::fromLatin1(perfil_.pantalla);
    tdm_.Actividad = QStringLiteral("Grabando");
    // Emptied before each save so that a save that takes no code, or fails, cannot announce the
    // code of an earlier one.
    codigoAsignado_.clear();
    if (!TfmCatalogo::dxGrabarClick()) return false;
    // Nothing is announced when no code was taken. "Grabar x" silences only `SalvoGrabarX`; with
    // `Siempre` or `SinDevolver` the message still appears.
    if (codigoAsignado_.isEmpty() || (conGrabarX_ && anuncio_ == Anuncio::SalvoGrabarX)) return true;
    Mensajes::informacion(QStringLiteral("Código Asignado :") + codigoAsignado_);
    if (anuncio_ != Anuncio::SinDevolver)
        if (TfmMain *m = TfmMain::instance()) m->CodigoContacto = codigoAsignado_;
    return true;
}

void TfmContacto::dxBarButton1Click() {
    // The flag is raised for the length of this call only, so that `dxGrabarClick()`, if reached
    // from the base's handling of the button, knows which button started the save.
    const auto grabarX = mientras(conGrabarX_, true);
    TfmCatalogo::dxBarButton1Click();
}

// Runs inside the save, through the dataset's hook. A code limit reached here leaves as
// `ErrorDatos` with the same message.
void TfmContacto::qrDatosBeforePost() {
    try {
        codigoAsignado_ = reglas_.antesDeGrabar(*qrDatos, qrDatos->estado() == ConjuntoDatos::Estado::Insercion);
    } catch (const ErrorLimiteCodigos &e) { throw ErrorDatos(e.mensaje()); }
}

void TfmContacto::showEvent(QShowEvent *evento) {
    TfmCatalogo::showEvent(evento);
    // Later activations inside the main window come through the frame.
    if (auto *marco = qobject_cast<QMdiSubWindow *>(parentWidget()); marco && !marcoSeguido_) {
        // A window can be shown many times; connecting once keeps one activation from running
        // `activada()` repeatedly.
        marcoSeguido_ = true;
        connect(marco, &QMdiSubWindow::aboutToActivate, this, [this] { pasoInformado([this] { activada(); }); });
    }
    activada();
}

void TfmContacto::activada() {
    TfmMain *m = TfmMain::instance();
    // A record being edited keeps the hand-off for a later activation.
    if (!recibeEntrega || !m || agregarServido_ || (qrDatos->editando() && !BrlDbWhere.buscando())) return;
    // Neither an add request nor a code is waiting.
    if (!m->AgregarAlAbrir && m->CodigoContacto.isEmpty()) return;
    // The hand-off leaves the current record: a child row still typed is asked about first, and
    // "No" ends the hand-off with the row kept.
    if (!soltarHijos()) {
        m->AgregarAlAbrir = false;
        m->CodigoContacto.clear();
        return;
    }
    // An add request wins over a code. Once served, `agregarServido_` stays set and this window
    // ignores later hand-offs. It is set before `dxNuevoClick()`, so an activation arriving
    // meanwhile does not start a second one.
    if (m->AgregarAlAbrir) {
        m->AgregarAlAbrir = false;
        agregarServido_ = true;
        dxNuevoClick();
        pcDatos->setCurrentWidget(tsDatos);
        if (dxNombre()) dxNombre()->setFocus();
        return;
    }
    // Taking the code also empties it in the main window, so the next activation does not jump to
    // the same record again.
    const QString codigo = std::exchange(m->CodigoContacto, {});
    const QString columna = QString::fromLatin1(perfil_.columnaCodigo);
    if (tdm_.Sesion.CargarMaestrosEnListado && !BrlDbWhere.buscando()) {
        // That code exactly, reading further pages of the list until it comes.
        const int c = qrDatos->indiceCampo(columna);
        // `leerPagina()` is called only when `i` has passed the rows already read: with 100 rows
        // loaded, reaching 100 asks for another page. The loop ends at the match or when no page
        // comes, in which case the current record is left alone.
        for (int i = 0; i < qrDatos->filasLeidas() || qrDatos->leerPagina(); ++i)
            if (qrDatos->valorFila(i, c).toString() == codigo) {
                qrDatos->ir(i);
                pcDatos->setCurrentWidget(tsDatos);
                break;
            }
        return;
    }
    // Otherwise the record is fetched through the search mode: enter it if needed, clear the old
    // criteria, write the code as the only one and apply. Clearing after `setValor()` would wipe
    // the code just written.
    if (!BrlDbWhere.buscando()) dxBarBuscarClick();
    dxBarClearClick();
    qrDatos->setValor(columna, codigo);
    dxBarApplyWhereClick();
}

} // namespace velmar
