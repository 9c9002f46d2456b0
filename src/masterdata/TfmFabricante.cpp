/*
 * Sets up the maintenance form for the Fabricantes table on top of TfmDatos: it describes the
 * columns, builds the data tab and ties the boxes to the data set. Plain fields are linked through
 * dsDatos, while the combos are handled by cascada_. Saving starts in dxGrabarClick, which checks
 * the name and calls the base class; the antesDeGrabar hook then completes the record in
 * qrDatosBeforePost. codigoAsignado_ carries an automatic code from that hook back to
 * dxGrabarClick, which reports it.
 */
#include "TfmFabricante.h"

#include "CascadaListas.h"
#include "CodigoAutomatico.h"
#include "EtiquetaVecina.h"
#include "LimiteDeCaracteres.h"
#include "Mensajes.h"
#include "TDM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QTableView>

namespace velmar {

namespace {
using T = Campo::Tipo;

// Order matters here: the constructor chooses the visible grid columns by position. The two fields
// marked with a final true come first, then those shown in the grid, at positions 2 to 9.
std::vector<Campo> camposFabricantes() {
    std::vector<Campo> c{{QStringLiteral("IdCompania"), T::Entero, {}, true},
                         {QStringLiteral("IdFabricante"), T::Texto, QStringLiteral("Código"), true},
                         {QStringLiteral("FabricanteNombre"), T::Texto, QStringLiteral("Nombre")},
                         {QStringLiteral("ContactoNombre"), T::Texto, QStringLiteral("Contacto")},
                         {QStringLiteral("Telefono1"), T::Texto, QStringLiteral("Teléfono 1")},
                         {QStringLiteral("Telefono2"), T::Texto, QStringLiteral("Teléfono 2")},
                         {QStringLiteral("Celular")},
                         {QStringLiteral("Fax")},
                         {QStringLiteral("Email")},
                         {QStringLiteral("Activo"), T::Booleano}};
    // These and the fields below take part in the record but not in the grid. Add new hidden
    // fields from here on; one inserted higher up would shift the visible range.
    for (const char *n : {"FabricanteNC", "Contrasena", "IdAlmacen", "Beeper", "SitioWeb", "Direccion"})
        c.emplace_back(QString::fromLatin1(n));
    for (const char *n : {"IdSucursal", "IdPais", "IdEstado", "IdCiudad", "IdZip", "MesesDeAbastecimiento"})
        c.emplace_back(QString::fromLatin1(n), T::Entero);
    for (const char *n : {"Replicar", "Publicar"})
        c.emplace_back(QString::fromLatin1(n), T::Booleano);
    return c;
}
} // namespace

TfmFabricante::TfmFabricante(TDM &tdm, QWidget *padre) : TfmDatos(tdm, padre) {
    setObjectName(QStringLiteral("TfmFabricante"));
    setWindowTitle(QStringLiteral("Fabricante"));
    Modulo = 4;
    fijarTag(dxEditar, 2);
    fijarTag(dxBorrar, 2);
    fijarTag(dxMisFavoritos, 302);
    BrlDbWhere.CurCompania = tdm.Sesion.IdCompania;
    auto *conjunto = new ConjuntoDatos(&tdm.Velmar(), QStringLiteral("Fabricantes"), camposFabricantes(), this);
    conjunto->setOrden(QStringLiteral("FabricanteNombre"), false);
    FormCreate(conjunto);
    // Positions 0 and 1, the company and the code, are hidden, and so is everything after Activo
    // at position 9.
    for (int i = 0; i < int(qrDatos->campos().size()); ++i)
        dxGrid->setColumnHidden(i, i < 2 || i > 9);
    // The code box is disabled when codes are automatic, since qrDatosBeforePost would overwrite
    // anything typed. The code itself is not taken yet, so a new record that is abandoned uses
    // none up.
    qrDatos->alNuevoRegistro = [this] {
        qrDatos->setValor(QStringLiteral("IdCompania"), tdm_.Sesion.IdCompania);
        qrDatos->setValor(QStringLiteral("Activo"), 1);
        if (tdm_.Sesion.IdFabricanteSecuenciaAutomatica) dbIdFabricante->setEnabled(false);
    };
    qrDatos->antesDeGrabar = [this] { qrDatosBeforePost(); };

    auto *datos = new QFormLayout(tsDatos);
    // Takes the member pointer by reference and creates the box into it. The one column name
    // serves for the object name, the data link and the length limit, so "Fax" gives a box called
    // "dbFax" linked to Fax.
    auto texto = [&](QLineEdit *&e, const char *campo, const QString &titulo) {
        e = new QLineEdit(tsDatos);
        e->setObjectName(QStringLiteral("db") + QString::fromLatin1(campo));
        dsDatos->enlazar(e, QString::fromLatin1(campo));
        limitarAColumna(e, qrDatos->tabla(), QString::fromLatin1(campo));
        datos->addRow(titulo, e);
    };
    // Unlike texto, this does not link the combo to a field; that happens further down, when it is
    // added to cascada_.
    auto combo = [&](QComboBox *&e, const char *nombre, const QString &titulo, int vecina) {
        e = new QComboBox(tsDatos);
        e->setObjectName(QString::fromLatin1(nombre));
        datos->addRow(new EtiquetaVecina(titulo, vecina, tsDatos), e);
    };
    texto(dbIdFabricante, "IdFabricante", QStringLiteral("Código:"));
    fijarTag(dbIdFabricante, 9);
    texto(dbFabricanteNombre, "FabricanteNombre", QStringLiteral("Nombre:"));
    texto(dbFabricanteNC, "FabricanteNC", QStringLiteral("Nombre Corto:"));
    texto(dbContactoNombre, "ContactoNombre", QStringLiteral("Contacto:"));
    texto(dbDireccion, "Direccion", QStringLiteral("Dirección:"));
    combo(cmbPais, "cmbPais", QStringLiteral("País:"), 9);
    combo(cmbEstado, "cmbEstado", QStringLiteral("Estado:"), 10);
    combo(cmbCiudad, "cmbCiudad", QStringLiteral("Ciudad:"), 11);
    combo(cmbZip, "cmbZip", QStringLiteral("Zip:"), 12);
    texto(dbTelefono1, "Telefono1", QStringLiteral("Teléfono 1:"));
    texto(dbTelefono2, "Telefono2", QStringLiteral("Teléfono 2:"));
    texto(dbBeeper, "Beeper", QStringLiteral("Beeper:"));
    texto(dbCelular, "Celular", QStringLiteral("Celular:"));
    texto(dbFax, "Fax", QStringLiteral("Fax:"));
    texto(dbEmail, "Email", QStringLiteral("Email:"));
    texto(dbSitioWeb, "SitioWeb", QStringLiteral("Sitio Web:"));
    combo(cmbSucursal, "cmbSucursal", QStringLiteral("Sucursal:"), 3);
    texto(dbMesesDeAbastecimiento, "MesesDeAbastecimiento", QStringLiteral("Meses de Abastecimiento:"));
    auto *activo = new QCheckBox(QStringLiteral("Activo"), tsDatos);
    activo->setObjectName(QStringLiteral("dbActivo"));
    dsDatos->enlazar(activo, QStringLiteral("Activo"));
    datos->addRow(activo);

    // Must come after the combos are created, because agregarGeografia and agregar receive their
    // pointers.
    cascada_ = new CascadaListas(tdm.Velmar(), *qrDatos, *dsDatos, tdm.Sesion.IdCompania, this);
    agregarGeografia(*cascada_, cmbPais, cmbEstado, cmbCiudad, cmbZip);
    cascada_->agregar(cmbSucursal, QStringLiteral("IdSucursal"),
                      {QStringLiteral("Sucursales"), QStringLiteral("IdSucursal"), QStringLiteral("SucursalNombre")});
    cascada_->seguir(*this);
}

void TfmFabricante::EnlazarGeografia() { cascada_->reenlazar(); }

// Outside editing, or in search mode, the base class handles the click alone, so a search does not
// demand a name. Otherwise an empty name stops the save and takes the focus to its box.
bool TfmFabricante::dxGrabarClick() {
    if (!qrDatos->editando() || modo() == Modo::Busca) return TfmDatos::dxGrabarClick();
    if (qrDatos->valor(QStringLiteral("FabricanteNombre")).toString().isEmpty()) {
        Mensajes::informacion(QStringLiteral("Especifique el Nombre."));
        dbFabricanteNombre->setFocus();
        return false;
    }
    tdm_.Pantalla = QStringLiteral("Fabricante");
    tdm_.Actividad = QStringLiteral("Grabando");
    // Cleared before the save so that a code from an earlier record is not announced again. After
    // a successful save it is filled only if this record received an automatic code.
    codigoAsignado_.clear();
    if (!TfmDatos::dxGrabarClick()) return false;
    if (!codigoAsignado_.isEmpty()) Mensajes::informacion(QStringLiteral("Código Asignado :") + codigoAsignado_);
    return true;
}

// Runs before the record is written, for new and changed records alike. Replicar and Publicar are
// set to 1 on every save, whatever they held before.
void TfmFabricante::qrDatosBeforePost() {
    const Sesion &s = tdm_.Sesion;
    qrDatos->setValor(QStringLiteral("Replicar"), 1);
    qrDatos->setValor(QStringLiteral("Publicar"), 1);
    codigoAsignado_.clear();
    recortarCodigoNuevo(*qrDatos, QStringLiteral("IdFabricante"));
    // A changed record keeps its code, and a new one keeps the typed code when automatic codes are
    // off.
    if (qrDatos->estado() != ConjuntoDatos::Estado::Insercion || !s.IdFabricanteSecuenciaAutomatica) return;
    // The limit error is rethrown as ErrorDatos with the same message. The throw also skips the
    // setValor below, so no code is assigned to the record.
    try {
        codigoAsignado_ = tomarCodigoAutomatico(*qrDatos->conexion(), db::IdInterno::IdFabricante, s.IdCompania,
                                                s.IdSucursal, s.FabricantePrefijo);
    } catch (const ErrorLimiteCodigos &e) { throw ErrorDatos(e.mensaje()); }
    qrDatos->setValor(QStringLiteral("IdFabricante"), codigoAsignado_);
}

} // namespace velmar
