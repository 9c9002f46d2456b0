#pragma once
// A small laid-out document for the outputs: each page writes "Página k" and "de N" with the
// page's size, so a test can find them again in a PDF or on screen.
#include "DocumentoImpreso.h"

#include <QFont>
#include <QList>
#include <QPainter>

namespace velmar::pruebas {

class DocumentoDePrueba : public DocumentoImpreso {
public:
    // One page of `tamano` (mm) per entry.
    explicit DocumentoDePrueba(QList<QSizeF> tamanos, QString titulo = QStringLiteral("Documento de prueba"))
        : tamanos(std::move(tamanos)), nombre(std::move(titulo)) {}
    DocumentoDePrueba(int paginas, QSizeF tamano, QString titulo = QStringLiteral("Documento de prueba"))
        : DocumentoDePrueba(QList<QSizeF>(paginas, tamano), std::move(titulo)) {}

    mutable QList<int> dibujadas;

    int cantidadPaginas() const override { return int(tamanos.size()); }
    QSizeF tamanoMm(int pagina) const override { return tamanos.at(pagina); }
    QString titulo() const override { return nombre; }
    void dibujar(int pagina, QPainter &pintor) const override {
        dibujadas << pagina;
        QFont letra(QStringLiteral("DejaVu Sans"));
        letra.setPixelSize(50); // 5 mm
        pintor.setFont(letra);
        pintor.drawText(QPointF(100, 150), QStringLiteral("Página %1").arg(pagina + 1));
        pintor.drawText(QPointF(100, 250), QStringLiteral("de %1").arg(tamanos.size()));
        pintor.drawRect(QRectF(50, 50, tamanos.at(pagina).width() * 10 - 100, tamanos.at(pagina).height() * 10 - 100));
    }

private:
    QList<QSizeF> tamanos;
    QString nombre;
};

inline const QSizeF carta(215.9, 279.4);
inline const QSizeF etiqueta(139.7, 88.9);

} // namespace velmar::pruebas
