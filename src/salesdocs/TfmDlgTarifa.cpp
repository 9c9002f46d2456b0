#include "TfmDlgTarifa.h"

#include "Dialogos.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TomaDelFoco.h"

#include <QAction>
#include <QLabel>
#include <QVBoxLayout>
#include <functional>

namespace velmar {

namespace {

using T = Campo::Tipo;

// Insert, delete (confirmed), edit, post and cancel on one grid.
QToolBar *navegador(QWidget *padre, GrillaLineas &grilla, const char *nombre) {
    auto *barra = new QToolBar(padre);
    barra->setObjectName(QLatin1String(nombre));
    ConjuntoDatos &datos = grilla.lineas();
    // The bar takes no focus: a cell still being typed is taken first, as Tab takes it, and a
    // refusal stops the button. "Cancelar" drops the cell and the line.
    const auto tomado = [padre](std::function<void()> accion) {
        return [padre, accion = std::move(accion)] {
            if (tomarLoEnfocado(*padre)) accion();
        };
    };
    barra->addAction(QStringLiteral("Insertar"), padre, tomado([&grilla] { grilla.agregarLinea(); }));
    barra->addAction(QStringLiteral("Borrar"), padre, tomado([&grilla, &datos] {
                         if (!datos.vacio()) grilla.borrarLinea(true);
                     }));
    barra->addAction(QStringLiteral("Editar"), padre, tomado([&datos] {
                         if (!datos.vacio()) datos.editar();
                     }));
    barra->addAction(QStringLiteral("Grabar"), padre, tomado([&grilla] { grilla.grabarLinea(); }));
    barra->addAction(QStringLiteral("Cancelar"), padre, [&grilla, &datos] {
        grilla.soltarCelda();
        datos.cancelar();
    });
    return barra;
}

} // namespace

TfmDlgTarifa::TfmDlgTarifa(TDM &tdm, QWidget *padre) : DialogoConCeldas(padre) {
    setObjectName(QStringLiteral("fmDlgTarifa"));
    setWindowTitle(QStringLiteral("Tarifas"));
    pintarFondo(*this, tdm.ColorMantenimientos);
    qrTarifa = new ConjuntoDatos(&tdm.Velmar(), QStringLiteral("TarifaConsumo"),
                                 {Campo(QStringLiteral("Distribuidor"), T::Texto, {}, true),
                                  Campo(QStringLiteral("Tarifa"), T::Texto, {}, true),
                                  Campo(QStringLiteral("CargoFijo"), T::Dinero, QStringLiteral("Cargo Fijo"))},
                                 this);
    qrTarifa->setOrden(QStringLiteral("Distribuidor"), false);
    // A new tariff's typed key without blanks around it: the same key with a blank is refused.
    qrTarifa->antesDeGrabar = [this] {
        for (const char *clave : {"Distribuidor", "Tarifa"})
            recortarCodigoNuevo(*qrTarifa, QString::fromLatin1(clave));
    };
    qrDetalle = new ConjuntoDatos(
        &tdm.Velmar(), QStringLiteral("TarifaConsumoDetalle"),
        {Campo(QStringLiteral("Distribuidor"), T::Texto, {}, true), Campo(QStringLiteral("Tarifa"), T::Texto, {}, true),
         Campo(QStringLiteral("Tipo"), T::Texto, {}, true), Campo(QStringLiteral("Desde"), T::Dinero, {}, true),
         Campo(QStringLiteral("Hasta"), T::Dinero), Campo(QStringLiteral("Valor"), T::Dinero)},
        this);
    qrDetalle->setOrden(QStringLiteral("Desde"), false);
    // A new band belongs to the current tariff.
    qrDetalle->alNuevoRegistro = [this] {
        qrDetalle->setValor(QStringLiteral("Distribuidor"), qrTarifa->valor(QStringLiteral("Distribuidor")));
        qrDetalle->setValor(QStringLiteral("Tarifa"), qrTarifa->valor(QStringLiteral("Tarifa")));
        qrDetalle->setValor(QStringLiteral("Tipo"), QStringLiteral("E"));
    };
    qrDetalle->antesDeInsertar = [this] {
        // A tariff still being typed (its key not yet whole, so no cell posted it) is posted first,
        // blanks refused, as its own bar's "Grabar" posts it.
        if (qrTarifa->editando()) {
            try {
                if (!gridTarifa->grabarLinea()) throw ConjuntoDatos::Abortar{};
            } catch (const ErrorDatos &e) {
                Mensajes::error(e.mensaje());
                throw ConjuntoDatos::Abortar{};
            }
        }
        if (qrTarifa->vacio() || qrTarifa->editando()) throw ConjuntoDatos::Abortar{};
    };
    qrTarifa->alDesplazar = [this] { leerDetalle(); };
    // A tariff posted (a new one, or its key typed over): the bands below are its own.
    qrTarifa->despuesDeGrabar = [this] {
        if (!qrDetalle->editando()) leerDetalle();
    };
    gridTarifa = new GrillaLineas(*qrTarifa, this);
    gridTarifa->setObjectName(QStringLiteral("gridTarifa"));
    gridDetalle = new GrillaLineas(*qrDetalle, this);
    gridDetalle->setObjectName(QStringLiteral("gridDetalle"));
    // Both grids are ordered by a typed key: a new row posted stays where it was typed (read again,
    // it would move before others with the cursor, and the next Tab would open another row), and
    // is posted only once its key is whole.
    for (GrillaLineas *g : {gridTarifa, gridDetalle}) {
        g->setSinReleer();
        g->setEsperarClave();
    }
    for (const char *oculta : {"Distribuidor", "Tarifa"})
        gridDetalle->setColumnHidden(qrDetalle->indiceCampo(QLatin1String(oculta)), true);
    gridDetalle->setLista(QStringLiteral("Tipo"), [] {
        return std::vector<std::pair<QString, QString>>{{QStringLiteral("C"), QStringLiteral("C - Cargo Fijo")},
                                                        {QStringLiteral("E"), QStringLiteral("E - Energía")}};
    });
    navTarifa = navegador(this, *gridTarifa, "navTarifa");
    navDetalle = navegador(this, *gridDetalle, "navDetalle");
    auto *todo = new QVBoxLayout(this);
    todo->addWidget(navTarifa);
    todo->addWidget(gridTarifa, 1);
    todo->addWidget(navDetalle);
    todo->addWidget(gridDetalle, 1);
    resize(560, 480);
}

void TfmDlgTarifa::leerDetalle() {
    qrDetalle->setFiltro(
        QStringLiteral("Distribuidor = :d AND Tarifa = :t"),
        {{"d", qrTarifa->valor(QStringLiteral("Distribuidor"))}, {"t", qrTarifa->valor(QStringLiteral("Tarifa"))}});
    qrDetalle->abrir();
}

int TfmDlgTarifa::Mostrar() {
    qrTarifa->abrir();
    leerDetalle();
    return Mensajes::ejecutar(*this);
}

bool TfmDlgTarifa::puedeTerminar() {
    if (qrTarifa->editando() || qrDetalle->editando()) {
        if (!Mensajes::confirmar(QStringLiteral("Cancelar cambios?"))) return false;
        qrDetalle->cancelar();
        qrTarifa->cancelar();
    }
    return true;
}

} // namespace velmar
