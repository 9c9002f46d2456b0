/*
 * Builds a maintenance window for whatever table a DescriptorCatalogo describes: its fields become
 * a data set and bound editors, and its key rule decides how a new row gets its key. A new row
 * takes its defaults in qrDatosNewRecord; a save starts in dxGrabarClick, prepares the row in
 * qrDatosBeforePost and ends in the despuesDeGrabar hook. For keys the database numbers, these
 * steps share identidadPendiente_, filtroIdentidad_ and identidadNueva_, so that the window can
 * find the saved row again.
 */
#include "TfmCatalogo.h"

#include "ClaveSiguiente.h"
#include "CodigoAutomatico.h"
#include "EtiquetaVecina.h"
#include "LimiteDeCaracteres.h"
#include "Mensajes.h"
#include "RegistroVentanas.h"
#include "TDM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QStandardItemModel>
#include <utility>

namespace velmar {

namespace {
std::vector<Campo> camposDe(const DescriptorCatalogo &d) {
    std::vector<Campo> r;
    for (const CampoCatalogo &c : d.campos)
        r.push_back(c.campo);
    return r;
}
bool tieneCampo(const ConjuntoDatos &conjunto, const QString &nombre) {
    for (const Campo &c : conjunto.campos())
        if (c.nombre == nombre) return true;
    return false;
}
} // namespace

// `descriptor` is moved into d_ here, so the body reads d_ alone.
TfmCatalogo::TfmCatalogo(TDM &tdm, DescriptorCatalogo descriptor, QWidget *padre)
    : TfmDatos(tdm, padre), d_(std::move(descriptor)), formulario_(new QFormLayout(tsDatos)) {
    setObjectName(d_.clase);
    setProperty("NombreDeClase", d_.clase);
    setWindowTitle(d_.titulo);
    Modulo = d_.modulo;
    fijarTag(dxEditar, d_.derechoEditar);
    fijarTag(dxBorrar, d_.derechoBorrar);
    fijarTag(dxMisFavoritos, d_.favoritos);
    BrlDbWhere.UsaCompania = d_.filtro != FiltroCompania::Ninguno;
    BrlDbWhere.UsaSucursal = d_.filtro == FiltroCompania::CompaniaSucursal;
    BrlDbWhere.CurCompania = tdm.Sesion.IdCompania;
    BrlDbWhere.CurSucursal = tdm.Sesion.IdSucursal;

    auto *conjunto = new ConjuntoDatos(&tdm.Velmar(), d_.tabla, camposDe(d_), this);
    if (!d_.orden.isEmpty()) conjunto->setOrden(d_.orden, false);
    // Before any search the list already holds only this company's rows.
    if (d_.filtro == FiltroCompania::Compania)
        conjunto->setFiltro(QStringLiteral("IdCompania = :pCompania"), {{"pCompania", tdm.Sesion.IdCompania}});
    else if (d_.filtro == FiltroCompania::CompaniaSucursal)
        conjunto->setFiltro(QStringLiteral("IdCompania = :pCompania AND IdSucursal = :pSucursal"),
                            {{"pCompania", tdm.Sesion.IdCompania}, {"pSucursal", tdm.Sesion.IdSucursal}});
    FormCreate(conjunto);
    qrDatos->alNuevoRegistro = [this] { qrDatosNewRecord(); };
    qrDatos->antesDeGrabar = [this] { qrDatosBeforePost(); };
    qrDatos->despuesDeGrabar = [this] {
        // claveSiguiente gives the number after the highest, so one less is the row just written:
        // with 41 as the new row it returns 42, and 41 is kept. The exchange lowers the flag, so a
        // later edit does not count again.
        if (std::exchange(identidadPendiente_, false))
            identidadNueva_ = claveSiguiente(tdm_.Velmar(), d_.tabla, d_.columnaClave, filtroIdentidad_) - 1;
        if (d_.despuesDeGrabar) d_.despuesDeGrabar(tdm_);
    };

    cascada_ = std::make_unique<CascadaListas>(tdm.Velmar(), *qrDatos, *dsDatos, tdm.Sesion.IdCompania);
    for (const CampoCatalogo &c : d_.campos) {
        const QString &nombre = c.campo.nombre;
        const QString caption = c.etiqueta.isEmpty() ? c.campo.titulo() + u':' : c.etiqueta;
        QWidget *w = nullptr;
        // Stays 0 unless a matching list brings its idVecina; any other value replaces the plain
        // caption with an EtiquetaVecina below.
        int vecina = 0;
        switch (c.editor) {
        case CampoCatalogo::Editor::Ninguno:
            // Goes on to the next field: the column stays in the data set, where it is read and
            // saved, but it has no entry in editores_.
            continue;
        case CampoCatalogo::Editor::Texto: {
            auto *e = new QLineEdit(tsDatos);
            if (c.ancho > 0) limitarCaracteres(e, c.ancho);
            dsDatos->enlazar(e, nombre);
            w = e;
            break;
        }
        case CampoCatalogo::Editor::Casilla: {
            auto *e = new QCheckBox(caption, tsDatos);
            dsDatos->enlazar(e, nombre);
            w = e;
            break;
        }
        case CampoCatalogo::Editor::Opciones: {
            auto *e = new QComboBox(tsDatos);
            auto *modelo = new QStandardItemModel(0, 1, e);
            for (const QString &o : c.opciones)
                modelo->appendRow(new QStandardItem(o));
            dsDatos->enlazar(e, nombre, modelo, 0, 0);
            w = e;
            break;
        }
        case CampoCatalogo::Editor::Lista: {
            auto *e = new QComboBox(tsDatos);
            for (const ListaCatalogo &l : d_.listas)
                if (l.campo == nombre) {
                    cascada_->agregar(e, nombre, l.definicion, l.camposPadre);
                    vecina = l.idVecina;
                }
            w = e;
            break;
        }
        }
        w->setObjectName(nombre);
        editores_.insert(nombre, w);
        // A check box already carries its caption, so its row has no separate label.
        if (c.editor == CampoCatalogo::Editor::Casilla)
            formulario_->addRow(w);
        else if (vecina)
            formulario_->addRow(new EtiquetaVecina(caption, vecina, tsDatos), w);
        else
            formulario_->addRow(caption, w);
    }
    for (const auto &[caption, id] : d_.vecinas)
        formulario_->addRow(new EtiquetaVecina(caption, id, tsDatos));
    cascada_->seguir(*this);
    if (QLineEdit *clave = texto(d_.columnaClave); clave && d_.regla == ReglaClave::Tecleada)
        fijarTag(clave, 9); // a typed code never changes once saved
    // Runs after the editors and labels are built, so the hook can reach them; bloquearClave
    // follows it and decides last whether a locked key is enabled.
    if (d_.completar) d_.completar(*this);
    // Every change of mode retitles the window.
    connect(this, &QWidget::windowTitleChanged, this, &TfmCatalogo::bloquearClave);
    // The title was set before the connection existed, so the key's first state is set by hand.
    bloquearClave();
}

// Null when the column has no editor or has one that is not a line edit, such as a combo box;
// callers test the result before using it.
QLineEdit *TfmCatalogo::texto(const QString &columna) const {
    return qobject_cast<QLineEdit *>(editores_.value(columna));
}

void TfmCatalogo::bloquearClave() {
    // Formed keys are never typed (the database's own numbers neither), but a search may name one.
    QLineEdit *clave = texto(d_.columnaClave);
    if (clave && (d_.claveBloqueada || d_.regla != ReglaClave::Tecleada)) clave->setEnabled(modo() == Modo::Busca);
}

void TfmCatalogo::qrDatosNewRecord() {
    // Depends on the column, not on the filter: a table listed without a company filter still gets
    // the company if it has IdCompania.
    if (tieneCampo(*qrDatos, QStringLiteral("IdCompania")))
        qrDatos->setValor(QStringLiteral("IdCompania"), tdm_.Sesion.IdCompania);
    if (d_.filtro == FiltroCompania::CompaniaSucursal)
        qrDatos->setValor(QStringLiteral("IdSucursal"), tdm_.Sesion.IdSucursal);
    // Later writes win: a default for IdCompania or IdSucursal replaces the session's value, and
    // the server date replaces a default for its own column.
    for (const auto &[campo, valor] : d_.defectos)
        qrDatos->setValor(campo, valor);
    if (!d_.campoFechaServidor.isEmpty()) qrDatos->setValor(d_.campoFechaServidor, tdm_.FechaServidor());
}

bool TfmCatalogo::dxGrabarClick() {
    // The name is checked before the save's transaction begins: no box while it is open.
    if (d_.nombreRequerido && qrDatos->editando() && qrDatos->valor(d_.columnaNombre).toString().trimmed().isEmpty()) {
        Mensajes::informacionAbortar(QStringLiteral("Especifique el Nombre."));
        if (QWidget *nombre = editor(d_.columnaNombre)) nombre->setFocus();
        return false;
    }
    // A save that failed after qrDatosBeforePost may have left the flag raised; without this
    // reset, the next edit would take it for an insert and jump to another row.
    identidadNueva_.clear();
    identidadPendiente_ = false;
    if (!TfmDatos::dxGrabarClick()) return false;
    // The set holds the new row without the number the database gave it: read it again.
    if (!identidadNueva_.isNull()) irAClave(std::exchange(identidadNueva_, {}));
    return true;
}

// Reopens the set and walks it from the first row, reading another page whenever the loaded rows
// run out: with 100 rows loaded, row 100 asks for the next page. The walk costs more the further
// down the key lies. If no page is left, the set stays where abrir put it.
void TfmCatalogo::irAClave(const QVariant &clave) {
    qrDatos->cerrar();
    qrDatos->abrir();
    const int campo = qrDatos->indiceCampo(d_.columnaClave);
    for (int fila = 0;; ++fila) {
        if (fila >= qrDatos->filasLeidas() && !qrDatos->leerPagina()) return;
        if (qrDatos->valorFila(fila, campo) == clave) return qrDatos->ir(fila);
    }
}

// Called for inserts and edits alike. The replication switches are set on both, while automatic
// keys are formed for an insert only, so editing a stored row keeps its number.
void TfmCatalogo::qrDatosBeforePost() {
    if (d_.replicar) {
        qrDatos->setValor(QStringLiteral("Replicar"), true);
        qrDatos->setValor(QStringLiteral("Publicar"), true);
    }
    // A typed key is trimmed when it is new, also typed over in a stored row.
    if (d_.regla == ReglaClave::Tecleada) return recortarCodigoNuevo(*qrDatos, d_.columnaClave);
    if (qrDatos->estado() != ConjuntoDatos::Estado::Insercion) return;
    db::Parametros filtro;
    if (tieneCampo(*qrDatos, QStringLiteral("IdCompania")))
        filtro.emplace_back(QStringLiteral("IdCompania"), qrDatos->valor(QStringLiteral("IdCompania")));
    if (d_.regla == ReglaClave::Identidad) {
        // Inserts of this table wait for each other until commit, so the highest number is ours.
        claveSiguiente(tdm_.Velmar(), d_.tabla, d_.columnaClave, filtro);
        // The count after the write must look at the same rows as this one, so the filter is kept
        // for it.
        filtroIdentidad_ = filtro;
        identidadPendiente_ = true;
        return;
    }
    // Under any other rule the key stays as the row holds it.
    if (d_.regla != ReglaClave::Siguiente && d_.regla != ReglaClave::CuatroDigitos) return;
    // Each parent numbers its own rows: if the highest key under parent 3 is 7, the next row there
    // gets 8, whatever parent 4 holds.
    for (const QString &padre : d_.clavesPadre)
        filtro.emplace_back(padre, qrDatos->valor(padre));
    if (d_.regla == ReglaClave::Siguiente)
        qrDatos->setValor(d_.columnaClave, claveSiguiente(tdm_.Velmar(), d_.tabla, d_.columnaClave, filtro));
    else
        qrDatos->setValor(d_.columnaClave,
                          claveSiguienteCuatroDigitos(tdm_.Velmar(), d_.tabla, d_.columnaClave, filtro));
}

Ventana ventanaCatalogo(DescriptorCatalogo descriptor) {
    // The id, class and title are copied before the next statement moves the descriptor into the
    // lambda; in the other order they would be read from a moved-from object.
    Ventana v{descriptor.id, descriptor.clase, descriptor.titulo, Apertura::Hija, {}};
    v.crear = [d = std::move(descriptor)](QWidget *duenio) -> QWidget * {
        // Each call copies `d` into the new window, so the same entry can open the catalogue
        // again. TDM is asked for when the window opens, not when the entry is made.
        return new TfmCatalogo(TDM::instance(), d, duenio);
    };
    return v;
}

} // namespace velmar
