// The service keeps an idle connection open well past the time it announces in `Keep-Alive`, as a
// hosted project's proxies do: a client held up by its own work past the announced time, then
// sending on the connection as the service closes it, would otherwise see "fetch failed".
import { connect, type Socket } from "node:net";
import { setTimeout as attendre } from "node:timers/promises";
import { afterAll, beforeAll, expect, it } from "vitest";
import { demarrerServiceDeTest, type ServiceDeTest } from "./outils.ts";

let service: ServiceDeTest;

beforeAll(async () => {
  service = await demarrerServiceDeTest();
});

afterAll(async () => {
  await service?.stop();
});

/** Sends one request on the socket and gives the head of its answer. */
function demander(socket: Socket, port: number): Promise<string> {
  return new Promise((resoudre, rejeter) => {
    let recu = "";
    const lire = (morceau: Buffer) => {
      recu += morceau.toString("latin1");
      const fin = recu.indexOf("\r\n\r\n");
      const longueur = /content-length: (\d+)/i.exec(recu)?.[1];
      const complet = longueur === undefined ? recu.endsWith("0\r\n\r\n") : recu.length >= fin + 4 + Number(longueur);
      if (fin >= 0 && complet) {
        socket.off("data", lire);
        resoudre(recu.slice(0, fin));
      }
    };
    socket.on("data", lire);
    socket.once("error", rejeter);
    socket.write(`GET /auth/v1/health HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\napikey: ${service.anonKey}\r\nConnection: keep-alive\r\n\r\n`);
  });
}

it("une connexion laissée au repos au-delà du délai annoncé sert encore", async () => {
  const port = Number(new URL(service.url).port);
  const socket = connect(port, "127.0.0.1");
  let fermee = false;
  socket.once("close", () => (fermee = true));
  try {
    const tete = await demander(socket, port);
    expect(tete).toMatch(/^HTTP\/1\.1 200/);
    const annonce = Number(/keep-alive: timeout=(\d+)/i.exec(tete)?.[1]);
    expect(annonce).toBeGreaterThan(0);
    await attendre((annonce + 2) * 1000);
    expect(fermee).toBe(false);
    expect(await demander(socket, port)).toMatch(/^HTTP\/1\.1 200/);
  } finally {
    socket.destroy();
  }
}, 120_000);
