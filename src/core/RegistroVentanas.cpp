/*
 * Holds the windows that can be opened and enters those of the core. registrar files each entry
 * either by id or by class, and porId and porClase find it again or give null.
 * registrarVentanasNucleo supplies the entries, each with a function that builds the window only
 * when it is called.
 */
#include "RegistroVentanas.h"

#include "TDM.h"
#include "TfmCentroDeComando.h"
#include "TfmCompania.h"
#include "TfmDlgAcercaDe.h"
#include "TfmDlgColoresPorDocumento.h"
#include "TfmDlgImpresiones.h"
#include "TfmDlgPropiedades.h"
#include "TfmInbox.h"
#include "TfmListaDeTareas.h"
#include "TfmMain.h"
#include "TfmMisFavoritos.h"
#include "TfmRole.h"
#include "TfmSucursal.h"
#include "TfmUsuario.h"

namespace velmar {

RegistroVentanas &RegistroVentanas::global() {
    // Built on the first call, so registration does not depend on the order in which other globals
    // are constructed.
    static RegistroVentanas r;
    return r;
}

void RegistroVentanas::registrar(Ventana ventana) {
    // Zero is a real id (TfmDlgPropiedades has it), so only negative ids are filed by class.
    if (ventana.id >= 0)
        porId_.insert(ventana.id, std::move(ventana));
    else
        sinId_.insert(ventana.clase, std::move(ventana));
}

const Ventana *RegistroVentanas::porId(int id) const {
    const auto i = porId_.constFind(id);
    // The pointer leads into the registry's own map: the caller must not free it, and registering
    // the same id again changes what it shows.
    return i == porId_.cend() ? nullptr : &*i;
}

const Ventana *RegistroVentanas::porClase(const QString &clase) const {
    // Entries without an id are found by key; the others are walked in ascending id order, so if
    // two ids shared a class the lower one would win. "TfmInbox", for example, is not in sinId_
    // and is reached at id 19.
    const auto i = sinId_.constFind(clase);
    if (i != sinId_.cend()) return &*i;
    for (const Ventana &v : porId_)
        if (v.clase == clase) return &v;
    return nullptr;
}

void registrarVentanasNucleo(RegistroVentanas &r) {
    // TDM::instance() is inside the function, so it is asked for when the window is opened and not
    // while registering.
    r.registrar({0, QStringLiteral("TfmDlgPropiedades"), QStringLiteral("Propiedades"), Apertura::Modal,
                 [](QWidget *duenio) -> QWidget * { return new TfmDlgPropiedades(TDM::instance(), duenio); }});
    r.registrar({1, QStringLiteral("TfmDlgImpresiones"), QStringLiteral("Impresiones"), Apertura::Modal,
                 [](QWidget *duenio) -> QWidget * { return new TfmDlgImpresiones(TDM::instance(), duenio); }});
    r.registrar({2, QStringLiteral("TfmCompania"), QStringLiteral("Compañia"), Apertura::Hija,
                 [](QWidget *duenio) -> QWidget * { return new TfmCompania(TDM::instance(), duenio); }});
    r.registrar({3, QStringLiteral("TfmSucursal"), QStringLiteral("Sucursal"), Apertura::Hija,
                 [](QWidget *duenio) -> QWidget * { return new TfmSucursal(TDM::instance(), duenio); }});
    r.registrar({7, QStringLiteral("TfmUsuario"), QStringLiteral("Usuario"), Apertura::Hija,
                 [](QWidget *duenio) -> QWidget * { return new TfmUsuario(TDM::instance(), duenio); }});
    r.registrar({8, QStringLiteral("TfmRole"), QStringLiteral("Rol"), Apertura::Hija,
                 [](QWidget *duenio) -> QWidget * { return new TfmRole(TDM::instance(), duenio); }});
    r.registrar({13, QStringLiteral("TfmDlgColoresPorDocumento"), QStringLiteral("Colores"), Apertura::Modal,
                 [](QWidget *duenio) -> QWidget * { return new TfmDlgColoresPorDocumento(TDM::instance(), duenio); }});
    r.registrar({19, QStringLiteral("TfmInbox"), QStringLiteral("Inbox"), Apertura::Hija,
                 [](QWidget *duenio) -> QWidget * { return new TfmInbox(duenio); }});
    r.registrar({23, QStringLiteral("TfmListaDeTareas"), QStringLiteral("Lista de tareas"), Apertura::Hija,
                 [](QWidget *duenio) -> QWidget * { return new TfmListaDeTareas(TDM::instance(), duenio); }});
    // Opened by the main window's own buttons, not by id.
    r.registrar({-1, QStringLiteral("TfmCentroDeComando"), QStringLiteral("Centro de Comando"), Apertura::Hija,
                 [](QWidget *duenio) -> QWidget * {
                     // This window needs the main window itself. With a null owner or one of
                     // another type the cast gives null and so does the function, so whoever calls
                     // crear must be ready for a null window.
                     auto *principal = qobject_cast<TfmMain *>(duenio);
                     return principal ? new TfmCentroDeComando(*principal) : nullptr;
                 }});
    // Sharing -1 with the entries around it does no harm, since these are keyed by class and do
    // not replace one another.
    r.registrar({-1, QStringLiteral("TfmMisFavoritos"), QStringLiteral("Mis Favoritos"), Apertura::Hija,
                 [](QWidget *duenio) -> QWidget * { return new TfmMisFavoritos(TDM::instance(), duenio); }});
    r.registrar({-1, QStringLiteral("TfmDlgAcercaDe"), QStringLiteral("Acerca de ..."), Apertura::Modal,
                 [](QWidget *duenio) -> QWidget * { return new TfmDlgAcercaDe(duenio); }});
}

} // namespace velmar
