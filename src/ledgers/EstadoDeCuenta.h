#pragma once
// The account statement of a customer or supplier as printed and e-mailed: the statement rows the
// inquiry last read, with the contact, the rate and the aging on every row, and the built-in
// layout "ppEstado". Its PDF is named "Estado" + code + "AL" + the workstation's date.
#include "ConsultaDeCuentas.h"
#include "SalidaDeDocumento.h"

namespace velmar {

class EstadoDeCuenta : public DatosDeImpresion {
public:
    explicit EstadoDeCuenta(const PerfilConsulta &perfil) : perfil_(perfil) {}

    // What the next print shows; `monedaResumen` is the currency the aging's figures are in.
    void fijar(const std::vector<QSqlRecord> &filas, const QSqlRecord &contacto, const FilaAntiguedad &resumen,
               const QString &monedaResumen, const QString &tasa, const QDate &hoy);

    QString informe() const override { return QStringLiteral("ppEstado"); }
    Diseno incorporado() const override;
    std::unique_ptr<FilasEnMemoria> leer(int IdDocumento, int IdTransaccion) override;
    DocumentoParaEmail tipoEmail() const override { return DocumentoParaEmail::EstadoDeCuenta; }
    QString columnaNumero() const override { return QStringLiteral("Archivo"); }
    QString correoDe(TDM &tdm, const QString &contacto) const override;
    bool conBitacora() const override { return false; }
    bool emailConBitacora() const override { return false; }

    static QStringList columnas();

private:
    const PerfilConsulta &perfil_;
    std::vector<QVariantList> filas_;
    QVariantList comun_;
};

} // namespace velmar
