#include "TfmFabricante.h"

#include "CodigoAutomatico.h"
#include "ListaPaginada.h"
#include "Mensajes.h"
#include "TDM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

namespace velmar {

namespace {
using T = Campo::Tipo;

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
    BrlDbWhere.CurCompania = tdm.Sesion.IdCompania;
    auto *conjunto = new ConjuntoDatos(&tdm.Velmar(), QStringLiteral("Fabricantes"), camposFabricantes(), this);
    conjunto->setOrden(QStringLiteral("FabricanteNombre"), false);
    FormCreate(conjunto);
    for (int i = 0; i < int(qrDatos->campos().size()); ++i)
        dxGrid->setColumnHidden(i, i < 2 || i > 9);
    qrDatos->alNuevoRegistro = [this] {
        qrDatos->setValor(QStringLiteral("IdCompania"), tdm_.Sesion.IdCompania);
        qrDatos->setValor(QStringLiteral("Activo"), 1);
        if (tdm_.Sesion.IdFabricanteSecuenciaAutomatica) dbIdFabricante->setEnabled(false);
    };
    qrDatos->antesDeGrabar = [this] { qrDatosBeforePost(); };

    auto *datos = new QFormLayout(tsDatos);
    auto texto = [&](QLineEdit *&e, const char *campo, const QString &titulo) {
        e = new QLineEdit(tsDatos);
        e->setObjectName(QStringLiteral("db") + QString::fromLatin1(campo));
        dsDatos->enlazar(e, QString::fromLatin1(campo));
        datos->addRow(titulo, e);
    };
    auto combo = [&](QComboBox *&e, const char *nombre, const char *campo, const QString &titulo,
                     QStandardItemModel *modelo) {
        e = new QComboBox(tsDatos);
        e->setObjectName(QString::fromLatin1(nombre));
        dsDatos->enlazar(e, QString::fromLatin1(campo), modelo, 0, 1);
        datos->addRow(titulo, e);
    };
    texto(dbIdFabricante, "IdFabricante", QStringLiteral("Código:"));
    fijarTag(dbIdFabricante, 9);
    texto(dbFabricanteNombre, "FabricanteNombre", QStringLiteral("Nombre:"));
    texto(dbFabricanteNC, "FabricanteNC", QStringLiteral("Nombre Corto:"));
    texto(dbContactoNombre, "ContactoNombre", QStringLiteral("Contacto:"));
    texto(dbDireccion, "Direccion", QStringLiteral("Dirección:"));
    auto *paises = new QStandardItemModel(this);
    llenarModelo(*paises, tdm.Velmar(), QStringLiteral("SELECT IdPais, PaisNombre FROM Paises ORDER BY 2"));
    estados_ = new QStandardItemModel(this);
    ciudades_ = new QStandardItemModel(this);
    zips_ = new QStandardItemModel(this);
    combo(cmbPais, "cmbPais", "IdPais", QStringLiteral("País:"), paises);
    combo(cmbEstado, "cmbEstado", "IdEstado", QStringLiteral("Estado:"), estados_);
    combo(cmbCiudad, "cmbCiudad", "IdCiudad", QStringLiteral("Ciudad:"), ciudades_);
    combo(cmbZip, "cmbZip", "IdZip", QStringLiteral("Zip:"), zips_);
    texto(dbTelefono1, "Telefono1", QStringLiteral("Teléfono 1:"));
    texto(dbTelefono2, "Telefono2", QStringLiteral("Teléfono 2:"));
    texto(dbBeeper, "Beeper", QStringLiteral("Beeper:"));
    texto(dbCelular, "Celular", QStringLiteral("Celular:"));
    texto(dbFax, "Fax", QStringLiteral("Fax:"));
    texto(dbEmail, "Email", QStringLiteral("Email:"));
    texto(dbSitioWeb, "SitioWeb", QStringLiteral("Sitio Web:"));
    auto *sucursales = new QStandardItemModel(this);
    llenarModelo(*sucursales, tdm.Velmar(),
                 QStringLiteral("SELECT IdSucursal, SucursalNombre FROM Sucursales WHERE IdCompania = :c ORDER BY 2"),
                 {{"c", tdm.Sesion.IdCompania}});
    combo(cmbSucursal, "cmbSucursal", "IdSucursal", QStringLiteral("Sucursal:"), sucursales);
    texto(dbMesesDeAbastecimiento, "MesesDeAbastecimiento", QStringLiteral("Meses de Abastecimiento:"));
    auto *activo = new QCheckBox(QStringLiteral("Activo"), tsDatos);
    activo->setObjectName(QStringLiteral("dbActivo"));
    dsDatos->enlazar(activo, QStringLiteral("Activo"));
    datos->addRow(activo);

    for (QComboBox *c : {cmbPais, cmbEstado, cmbCiudad})
        connect(c, &QComboBox::activated, this, &TfmFabricante::EnlazarGeografia);
    connect(qrDatos, &ConjuntoDatos::registroCambiado, this, [this] {
        if (!qrDatos->editando()) EnlazarGeografia();
    });
}

void TfmFabricante::EnlazarGeografia() {
    db::Conexion &cx = tdm_.Velmar();
    const bool hay = qrDatos->editando() || !qrDatos->vacio();
    const QVariant pais = hay ? qrDatos->valor(QStringLiteral("IdPais")) : QVariant();
    const QVariant estado = hay ? qrDatos->valor(QStringLiteral("IdEstado")) : QVariant();
    const QVariant ciudad = hay ? qrDatos->valor(QStringLiteral("IdCiudad")) : QVariant();
    llenarModelo(*estados_, cx,
                 QStringLiteral("SELECT IdEstado, EstadoNombre FROM Estados WHERE IdPais = :p ORDER BY 2"),
                 {{"p", pais}});
    llenarModelo(*ciudades_, cx,
                 QStringLiteral("SELECT IdCiudad, CiudadNombre FROM Ciudades WHERE IdPais = :p AND IdEstado = :e "
                                "ORDER BY 2"),
                 {{"p", pais}, {"e", estado}});
    llenarModelo(*zips_, cx,
                 QStringLiteral("SELECT IdZip, Zip FROM Zip WHERE IdPais = :p AND IdEstado = :e AND IdCiudad = :c "
                                "ORDER BY 2"),
                 {{"p", pais}, {"e", estado}, {"c", ciudad}});
    dsDatos->mostrar();
}

bool TfmFabricante::dxGrabarClick() {
    if (!qrDatos->editando() || modo() == Modo::Busca) return TfmDatos::dxGrabarClick();
    if (qrDatos->valor(QStringLiteral("FabricanteNombre")).toString().isEmpty()) {
        Mensajes::informacion(QStringLiteral("Especifique el Nombre."));
        dbFabricanteNombre->setFocus();
        return false;
    }
    codigoAsignado_.clear();
    if (!TfmDatos::dxGrabarClick()) return false;
    if (!codigoAsignado_.isEmpty()) Mensajes::informacion(QStringLiteral("Código Asignado :") + codigoAsignado_);
    return true;
}

void TfmFabricante::qrDatosBeforePost() {
    const Sesion &s = tdm_.Sesion;
    qrDatos->setValor(QStringLiteral("Replicar"), 1);
    qrDatos->setValor(QStringLiteral("Publicar"), 1);
    codigoAsignado_.clear();
    if (qrDatos->estado() != ConjuntoDatos::Estado::Insercion || !s.IdFabricanteSecuenciaAutomatica) return;
    try {
        codigoAsignado_ = tomarCodigoAutomatico(*qrDatos->conexion(), db::IdInterno::IdFabricante, s.IdCompania,
                                                s.IdSucursal, s.FabricantePrefijo);
    } catch (const ErrorLimiteCodigos &e) { throw ErrorDatos(e.mensaje()); }
    qrDatos->setValor(QStringLiteral("IdFabricante"), codigoAsignado_);
}

} // namespace velmar
