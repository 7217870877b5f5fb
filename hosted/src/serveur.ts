// The HTTP server: CORS, the API key gate, the caller's identity, and the routing of each prefix
// to its protocol. Listens on 127.0.0.1 only.
import { createServer, type IncomingMessage, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";
import type { Base } from "./base/adaptateur.ts";
import type { Reglages } from "./config.ts";
import { traiterAuth } from "./auth/routes.ts";
import { entetesCors } from "./http/cors.ts";
import { ErreurTropGros, json, type Demande, type Reponse } from "./http/echange.ts";
import { cleApi, identifier, verifierCle, type Identite } from "./http/identite.ts";
import { traiterRest } from "./rest/routes.ts";
import { creerService, type Service } from "./service.ts";

export interface Protocoles {
  /** Handlers added by the other protocols, by prefix (e.g. `/storage/v1`). */
  [prefixe: string]: (s: Service, d: Demande, brut: IncomingMessage) => Promise<Reponse>;
}

export interface ServeurLance {
  adresse: string;
  port: number;
  service: Service;
  serveur: ReturnType<typeof createServer>;
  arreter(): Promise<void>;
}

const LIMITE_CORPS = 64 * 1024 * 1024;
const ANONYME: Identite = { role: "anon", claims: { role: "anon" }, jeton: null };

function lecteurCorps(req: IncomingMessage): (limite?: number) => Promise<Buffer> {
  let lu: Promise<Buffer> | null = null;
  return (limite = LIMITE_CORPS) => {
    lu ??= new Promise<Buffer>((resoudre, rejeter) => {
      const morceaux: Buffer[] = [];
      let taille = 0;
      req.on("data", (m: Buffer) => {
        taille += m.length;
        if (taille > limite) {
          rejeter(new ErreurTropGros());
          req.pause();
          return;
        }
        morceaux.push(m);
      });
      req.on("end", () => resoudre(Buffer.concat(morceaux)));
      req.on("error", rejeter);
    });
    return lu;
  };
}

function demandeDe(req: IncomingMessage, prefixe: string): Demande {
  const url = new URL(req.url ?? "/", "http://127.0.0.1");
  return {
    methode: req.method ?? "GET",
    url,
    chemin: url.pathname.slice(prefixe.length) || "/",
    entetes: req.headers,
    lireCorps: lecteurCorps(req),
  };
}

/** The gate of the REST and auth prefixes: an API key, then a readable bearer token. */
export function gardien(s: Service, d: Demande, strict: boolean): { identite: Identite } | { refus: Reponse } {
  const cle = cleApi(d.entetes, d.url);
  const verdict = verifierCle(cle, s.reglages);
  if (!verdict.ok) return { refus: json(401, { message: verdict.message, hint: verdict.hint }) };
  const r = identifier(d.entetes, cle!, s.reglages);
  if (r.ok) return { identite: r.identite };
  if (!strict) return { identite: ANONYME };
  return {
    refus: json(
      r.statut,
      { code: r.code, details: null, hint: null, message: r.message },
      { "www-authenticate": `Bearer error="invalid_token", error_description="${r.message}"` },
    ),
  };
}

// Clients keep an idle connection for the time announced here (less their own margin); the service
// keeps it far longer, as a hosted project's proxies do, so that a client held up by its own work
// past that time never sends on a connection the service is closing.
const ANNONCE_REPOS = "timeout=5";
const GARDE_REPOS_MS = 65_000;

function ecrire(res: ServerResponse, reponse: Reponse, cors: Record<string, string>): void {
  res.writeHead(reponse.statut, { ...cors, "keep-alive": ANNONCE_REPOS, ...(reponse.entetes ?? {}) });
  res.end(reponse.corps ?? undefined);
}

async function router(s: Service, protocoles: Protocoles, req: IncomingMessage): Promise<Reponse> {
  const chemin = (req.url ?? "/").split("?")[0];
  if (chemin === "/auth/v1/health") return traiterAuth(s, demandeDe(req, "/auth/v1"), ANONYME);
  for (const prefixe of ["/rest/v1", "/auth/v1"]) {
    if (chemin === prefixe || chemin.startsWith(`${prefixe}/`)) {
      const d = demandeDe(req, prefixe);
      const g = gardien(s, d, prefixe === "/rest/v1");
      if ("refus" in g) return g.refus;
      return prefixe === "/rest/v1" ? traiterRest(s, d, g.identite) : traiterAuth(s, d, g.identite);
    }
  }
  for (const [prefixe, traiter] of Object.entries(protocoles)) {
    if (chemin === prefixe || chemin.startsWith(`${prefixe}/`)) return traiter(s, demandeDe(req, prefixe), req);
  }
  return json(404, { message: "no Route matched with those values" });
}

export interface OptionsServeur {
  reglages: Reglages;
  base: Base;
  protocoles?: Protocoles;
}

export async function lancerServeur({ reglages, base, protocoles = {} }: OptionsServeur): Promise<ServeurLance> {
  let service: Service | null = null;
  const serveur = createServer((req, res) => {
    const debut = Date.now();
    const cors = entetesCors(req.headers.origin);
    const demandes = req.headers["access-control-request-headers"];
    if (demandes) cors["access-control-allow-headers"] = String(demandes);
    const fin = (reponse: Reponse) => {
      ecrire(res, reponse, cors);
      if (reglages.journal) console.error(`${req.method} ${(req.url ?? "").split("?")[0]} ${reponse.statut} ${Date.now() - debut} ms`);
    };
    if (req.method === "OPTIONS") return fin({ statut: 204 });
    if (!service) return fin(json(503, { message: "Service starting" }));
    router(service, protocoles, req).then(fin, (e) => {
      if (e instanceof ErreurTropGros)
        return fin(json(413, { statusCode: "413", error: "Payload too large", message: "The object exceeded the maximum allowed size" }));
      console.error(`Erreur interne : ${e instanceof Error ? e.stack : String(e)}`);
      fin(json(500, { message: "Erreur interne du service local" }));
    });
  });
  serveur.keepAliveTimeout = GARDE_REPOS_MS;
  serveur.headersTimeout = GARDE_REPOS_MS + 1000;
  await new Promise<void>((resoudre, rejeter) => {
    serveur.once("error", rejeter);
    serveur.listen(reglages.port, "127.0.0.1", () => resoudre());
  });
  const port = (serveur.address() as AddressInfo).port;
  const adresse = `http://127.0.0.1:${port}`;
  service = await creerService(reglages, base, adresse);
  return {
    adresse,
    port,
    service,
    serveur,
    async arreter() {
      serveur.closeAllConnections();
      await new Promise<void>((resoudre) => serveur.close(() => resoudre()));
    },
  };
}
