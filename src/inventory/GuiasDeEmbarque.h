#pragma once
// The bill of lading ("BL") and the air waybill ("AWB") of a courier waybill, one page per row of
// its shipping summary, written as RTF into "BL/BL_<Guia>.rtf" or "AWB/AWB_<Guia>.rtf" under the
// program's folder and handed to the desktop to open. No dialog and nothing simulated: the file is
// written directly.
#include "Diseno.h"
#include "FuenteDatos.h"
#include "RastreoDePaquetes.h"
#include "ResultadoSalida.h"

#include <QUrl>
#include <functional>

namespace velmar {

enum class TipoDeGuia { BL, AWB };

class GuiasDeEmbarque {
public:
    GuiasDeEmbarque(db::Conexion &c, Sesion sesion, QString carpeta)
        : cx_(c), sesion_(std::move(sesion)), carpeta_(std::move(carpeta)) {}

    static Diseno diseno(TipoDeGuia tipo);
    // The summary rows as the layouts read them, the print date beside.
    static FilasEnMemoria filas(const std::vector<ResumenDeGuia> &resumen, const QDate &hoy);
    // "BL/BL_<Guia>.rtf" under the folder; characters of the waybill that would leave the folder
    // become "_".
    QString archivo(TipoDeGuia tipo, const QString &guia) const;
    // Writes the file (replacing one of that name; the folder made when missing) and opens it with
    // `abrir`. Nothing is written for a waybill without a summary row.
    ResultadoSalida escribir(TipoDeGuia tipo, const QString &guia, const QDate &hoy,
                             const std::function<bool(const QUrl &)> &abrir);

private:
    db::Conexion &cx_;
    Sesion sesion_;
    QString carpeta_;
};

} // namespace velmar
