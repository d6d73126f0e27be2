#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>

// An HTTP server on the loopback interface for the fetch tests: once a request has arrived it
// waits `delayMs`, writes `answer` and, unless told to hang, closes the connection.
class CLoopbackServer {
public:
    CLoopbackServer() {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_request += socket->readAll();
                    if (!m_request.contains("\r\n\r\n") || m_answered)
                        return;
                    m_answered = true;
                    QTimer::singleShot(delayMs, socket, [this, socket] {
                        socket->write(answer);
                        if (!hang)
                            socket->disconnectFromHost();
                    });
                });
            }
        });
    }
    QString Url(const char* path = "/api/v1/gpu/vram/raw") const {
        return QString("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    const QByteArray& Request() const { return m_request; }

    // A whole answer with `status` and `body`.
    static QByteArray Answer(int status, const QByteArray& body) {
        return QByteArray("HTTP/1.1 ") + QByteArray::number(status) +
               " X\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

    QByteArray answer;
    bool hang = false; // keep the connection open after the answer
    int delayMs = 0;

private:
    QTcpServer m_server;
    QByteArray m_request;
    bool m_answered = false;
};
