#include "TfmConduce.h"

#include "Mensajes.h"
#include "PiezasDeVentana.h"
#include "TDM.h"

#include <QAction>

namespace velmar {

TfmConduce::TfmConduce(TDM &tdm, QWidget *padre)
    : TfmDocumentoVenta(tdm, perfilConduce, padre), conduce_(motor_),
      impresion_(std::make_unique<ImpresionDeCotizacion>(tdm.Velmar(), tdm.Sesion, QStringLiteral("CONDUCE"), true)),
      impresionSinValores_(
          std::make_unique<ImpresionDeCotizacion>(tdm.Velmar(), tdm.Sesion, QStringLiteral("CONDUCE"), false)),
      salida_(std::make_unique<SalidaDeDocumento>(tdm, *impresion_, perfil().ventana())),
      salidaSinValores_(std::make_unique<SalidaDeDocumento>(tdm, *impresionSinValores_, perfil().ventana())) {
    salida_->registrar = salidaSinValores_->registrar = false;
    dxAjuste = new QAction(QStringLiteral("Ajuste"), this);
    dxAjuste->setObjectName(QStringLiteral("dxAjuste"));
    connect(dxAjuste, &QAction::triggered, this, [this] { dxAjusteClick(); });
    for (QAction *a : {dxFactura, dxAjuste})
        PonerEnBarra(a);
    // "Documento" designs the layout with values, "Documento #2" the one without.
    VincularDisenador(1, {impresion_->informe(), [this] { return impresion_->incorporado(); }});
    VincularDisenador(2, {impresionSinValores_->informe(), [this] { return impresionSinValores_->incorporado(); }});
    PonerEnBarra(dxDesigner2);
    sbLote = piezasDeVentana::boton(pnTotales, "sbLote", QStringLiteral("Lote"));
    conectarBoton(sbLote, [this] { sbLoteClick(); });
    agregarBotonDeLinea(sbLote);
    // A delivery note has no queue, delivery time, ship-to data or price factor.
    ocultar({cmbCola, cmbTiempoDeEntrega, sbEnviarA, sbFactor, sbEquivalente});
}

void TfmConduce::sbLoteClick() {
    if (!qrDatos->editando()) return;
    qrDatos->setValor(QStringLiteral("Comentario"), pedirNota(qrDatos->valor(QStringLiteral("Comentario")).toString()));
}

bool TfmConduce::antesDeGrabar() {
    const std::optional<QString> pregunta = conduce_.excesoDeCredito();
    return !pregunta || Mensajes::confirmar(*pregunta);
}

std::variant<int, RechazoDeEstado> TfmConduce::grabarTrabajo() {
    auto r = conduce_.grabar();
    if (auto *rechazo = std::get_if<RechazoDeEstado>(&r)) return std::move(*rechazo);
    return std::get<OrdenGuardada>(r).IdOrden;
}

ResultadoSalida TfmConduce::ImprimirDocumento(int IdOrden) {
    const bool conValores = Mensajes::confirmar(QStringLiteral("Imprimir documento con valores."));
    return Salida(conValores).Imprimir(Conduce::IdDocumento, IdOrden, windowTitle());
}

void TfmConduce::sbModificarClick() {
    const auto id = buscarGuardado(Operacion::Modificar);
    if (!id) return;
    NuevoDocumento();
    if (!conduce_.cargarDocumento(id->id)) return;
    mostrarCargado(false);
    TfmDatosTrn::sbModificarClick();
}

void TfmConduce::sbAnularClick() {
    const auto id = buscarGuardado(Operacion::Anular);
    if (!id || !Mensajes::confirmar(QStringLiteral("Seguro desea anular este documento?"))) return;
    anularGuardado(*id);
}

void TfmConduce::dxFacturaClick() { importar(Conduce::IdFactura); }
void TfmConduce::dxAjusteClick() { importar(Conduce::IdAjusteDeSalida); }

void TfmConduce::importar(int idDocumento) {
    if (EnProceso()) return;
    if (!EsNuevo())
        return Mensajes::advertencia(QStringLiteral("Para importar un documento debe realizarse en un nuevo conduce."));
    if (hayLineas()) {
        if (!Mensajes::confirmar(QStringLiteral("Cancelar cambios?")) || !sbCancelarClick()) return;
    }
    PeticionBusqueda peticion;
    peticion.Tipo = BuscadorDocumentos::Tipo::Transacciones;
    peticion.IdDocumento = idDocumento;
    const auto hallado = BuscarDocumentoGuardado(peticion);
    if (!hallado) return;
    if (const auto rechazo = conduce_.verificarOrigen(idDocumento, hallado->ID)) return rechazo->mostrar();
    NuevoDocumento();
    if (conduce_.importar(idDocumento, hallado->ID)) mostrarCargado(false);
}

} // namespace velmar
