#include "TablaDeBandas.h"

#include "EnlaceDatos.h"
#include "Formato.h"
#include "Mensajes.h"
#include "TfmDatos.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace velmar {

namespace {
// Shows a band column in its display format; the editors below the grid keep the plain value.
class DelegadoFormato : public QStyledItemDelegate {
public:
    DelegadoFormato(QString formato, QObject *padre) : QStyledItemDelegate(padre), formato_(std::move(formato)) {}
    QString displayText(const QVariant &valor, const QLocale &) const override { return formatear(valor, formato_); }

private:
    QString formato_;
};
} // namespace

TablaDeBandas::TablaDeBandas(TfmDatos &ventana, Definicion definicion)
    : ventana_(ventana), def_(std::move(definicion)) {
    setObjectName(QStringLiteral("tsTabla"));
    std::vector<Campo> campos{{def_.claveDetalle, Campo::Tipo::Entero, {}, true},
                              {QStringLiteral("IdCompania"), Campo::Tipo::Entero},
                              {def_.claveCabecera, Campo::Tipo::Entero}};
    campos.insert(campos.end(), def_.bandas.begin(), def_.bandas.end());
    if (def_.replicar) {
        campos.emplace_back(QStringLiteral("Replicar"), Campo::Tipo::Booleano);
        campos.emplace_back(QStringLiteral("Publicar"), Campo::Tipo::Booleano);
    }
    detalle_ = new ConjuntoDatos(ventana.qrDatos->conexion(), def_.tabla, std::move(campos), this);
    enlace_ = new EnlaceDatos(*detalle_, this);
    // A saved band is corrected by typing over it, then "Grabar".
    enlace_->autoEdicion = [] { return true; };
    // The band takes the company and the header key from the header.
    detalle_->alNuevoRegistro = [this] {
        detalle_->setValor(QStringLiteral("IdCompania"), ventana_.qrDatos->valor(QStringLiteral("IdCompania")));
        detalle_->setValor(def_.claveCabecera, ventana_.qrDatos->valor(def_.claveCabecera));
    };
    detalle_->antesDeGrabar = [this] {
        if (!def_.replicar) return;
        detalle_->setValor(QStringLiteral("Replicar"), true);
        detalle_->setValor(QStringLiteral("Publicar"), true);
    };
    detalle_->errorAlGrabar = [](const QString &m) { Mensajes::error(m); };
    detalle_->errorAlBorrar = [](const QString &m) { Mensajes::error(m); };

    grilla = new QTableView(this);
    grilla->setModel(&detalle_->modelo());
    grilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    grilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < 3; ++c)
        grilla->setColumnHidden(c, true);
    auto *delegado = new DelegadoFormato(def_.formato, grilla);
    for (int c = 3; c < 3 + int(def_.bandas.size()); ++c)
        grilla->setItemDelegateForColumn(c, delegado);
    if (def_.replicar)
        for (int c = detalle_->modelo().columnCount() - 2; c < detalle_->modelo().columnCount(); ++c)
            grilla->setColumnHidden(c, true);
    connect(grilla, &QTableView::clicked, this, [this](const QModelIndex &i) {
        if (!detalle_->editando()) detalle_->ir(i.row());
    });

    auto *editores = new QFormLayout;
    for (const Campo &c : def_.bandas) {
        auto *e = new QLineEdit(this);
        e->setObjectName(c.nombre);
        enlace_->enlazar(e, c.nombre);
        editores->addRow(c.titulo() + u':', e);
    }
    auto boton = [this](const char *nombre, const char *texto, void (TablaDeBandas::*accion)()) {
        auto *b = new QPushButton(QString::fromUtf8(texto), this);
        b->setObjectName(QString::fromLatin1(nombre));
        connect(b, &QPushButton::clicked, this, accion);
        return b;
    };
    btnAgregar = boton("btnAgregar", "Agregar", &TablaDeBandas::Agregar);
    btnGrabar = boton("btnGrabar", "Grabar", &TablaDeBandas::Grabar);
    btnCancelar = boton("btnCancelar", "Cancelar", &TablaDeBandas::Cancelar);
    btnBorrar = boton("btnBorrar", "Borrar", &TablaDeBandas::Borrar);
    auto *botones = new QHBoxLayout;
    for (QPushButton *b : {btnAgregar, btnGrabar, btnCancelar, btnBorrar})
        botones->addWidget(b);
    botones->addStretch();
    auto *caja = new QVBoxLayout(this);
    caja->addWidget(
        new QLabel(QStringLiteral("Para agregar la condición por tabla debe hacerlo en estado de edición."), this));
    caja->addLayout(botones);
    caja->addLayout(editores);
    caja->addWidget(grilla, 1);
    if (!def_.nota.isEmpty()) caja->addWidget(new QLabel(def_.nota, this));

    // Hidden while a header is added, shown in its browse and edit states.
    TfmDatos::fijarTag(this, 2);
    ventana.pcDatos->addTab(this, QStringLiteral("Tabla"));
    connect(ventana.qrDatos, &ConjuntoDatos::registroCambiado, this, [this] {
        if (!ventana_.qrDatos->editando()) leer();
    });
    // A band is written apart from its header: one typed and not posted is asked about before the
    // header moves, saves or closes.
    ventana.vigilarHijo(detalle_);
    leer();
}

void TablaDeBandas::leer() {
    const ConjuntoDatos &cabecera = *ventana_.qrDatos;
    const bool hay = cabecera.estado() != ConjuntoDatos::Estado::Insercion && cabecera.actual() >= 0;
    // The header's own cancel re-reads its row: a band still typed for that same header stays.
    if (hay && detalle_->editando() &&
        detalle_->valor(def_.claveCabecera).toLongLong() == cabecera.valor(def_.claveCabecera).toLongLong())
        return;
    detalle_->cancelar();
    detalle_->cerrar();
    // A header being added has no bands yet.
    detalle_->setFiltro(QStringLiteral("IdCompania = :pCompania AND %1 = :pCabecera").arg(def_.claveCabecera),
                        {{"pCompania", hay ? cabecera.valor(QStringLiteral("IdCompania")) : QVariant(-1)},
                         {"pCabecera", hay ? cabecera.valor(def_.claveCabecera) : QVariant(-1)}});
    detalle_->abrir();
}

void TablaDeBandas::Agregar() {
    if (ventana_.qrDatos->valor(def_.claveCabecera).isNull()) return;
    detalle_->agregar();
}

void TablaDeBandas::Grabar() {
    // The set reads back the number the database gave the band, which stays current.
    detalle_->grabar();
}

void TablaDeBandas::Cancelar() { detalle_->cancelar(); }

void TablaDeBandas::Borrar() {
    if (detalle_->editando() || detalle_->vacio()) return;
    detalle_->borrar();
}

} // namespace velmar
