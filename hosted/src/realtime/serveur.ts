// The realtime protocol (`/realtime/v1/websocket`): Phoenix channels with heartbeats, joins with
// postgres_changes bindings, access_token pushes and broadcast. Changes come from the change table
// that the row triggers fill; each one is sent to a channel only when the database, evaluated as the
// channel's caller, lets that caller see the row and the binding's filter holds.
import type { IncomingMessage, Server } from "node:http";
import type { Duplex } from "node:stream";
import { WebSocketServer, type WebSocket } from "ws";
import { relation, type Relation } from "../base/cache-schema.ts";
import { cleApi, identiteDeJeton, verifierCle, type Identite } from "../http/identite.ts";
import { json, lireJson, type Demande, type Reponse } from "../http/echange.ts";
import type { Condition } from "../rest/analyse.ts";
import type { Service } from "../service.ts";
import { decoder, encoder, type Message } from "./phoenix.ts";
import { analyserFiltreAbonnement, reglesDe, visible, type ReglesTable } from "./visibilite.ts";

interface Liaison {
  id: number;
  event: string;
  schema: string;
  table: string | undefined;
  filter: string | undefined;
  condition: Condition | null;
}

interface Canal {
  topic: string;
  joinRef: string | null;
  identite: Identite;
  liaisons: Liaison[];
  soi: boolean;
  accuse: boolean;
}

interface Connexion {
  ws: WebSocket;
  vsn: string;
  identite: Identite;
  canaux: Map<string, Canal>;
}

interface Changement {
  id: string;
  schema_nom: string;
  table_nom: string;
  genre: "INSERT" | "UPDATE" | "DELETE";
  ligne: string | null;
  ancienne: string | null;
  horodatage: string;
}

export interface Realtime {
  diffuserHttp(d: Demande): Promise<Reponse>;
  fermer(): Promise<void>;
}

export async function brancherRealtime(s: Service, serveur: Server): Promise<Realtime> {
  const connexions = new Set<Connexion>();
  let prochainId = 1;
  const wss = new WebSocketServer({
    noServer: true,
    handleProtocols: (protocoles) => (protocoles.has("phoenix") ? "phoenix" : false),
  });

  const envoyer = (c: Connexion, m: Message) => {
    if (c.ws.readyState === c.ws.OPEN) c.ws.send(encoder(m, c.vsn));
  };
  const repondre = (c: Connexion, m: Message, statut: "ok" | "error", reponse: Record<string, unknown> = {}) =>
    envoyer(c, { join_ref: m.join_ref, ref: m.ref, topic: m.topic, event: "phx_reply", payload: { status: statut, response: reponse } });

  function diffuser(topic: string, charge: Record<string, unknown>, source: Connexion | null) {
    for (const c of connexions) {
      const canal = c.canaux.get(topic);
      if (!canal || (c === source && !canal.soi)) continue;
      envoyer(c, { join_ref: null, ref: null, topic, event: "broadcast", payload: charge });
    }
  }

  function rejoindre(c: Connexion, m: Message) {
    const config = (m.payload.config ?? {}) as Record<string, unknown>;
    const jeton = typeof m.payload.access_token === "string" ? m.payload.access_token : null;
    let identite = c.identite;
    if (jeton) {
      const r = identiteDeJeton(jeton, s.reglages);
      if (!r.ok) return repondre(c, m, "error", { reason: r.message });
      identite = r.identite;
    }
    const demandees = Array.isArray(config.postgres_changes) ? (config.postgres_changes as Record<string, string>[]) : [];
    const liaisons: Liaison[] = [];
    for (const l of demandees) {
      const condition = l.filter ? analyserFiltreAbonnement(l.filter) : null;
      if (l.filter && !condition) return repondre(c, m, "error", { reason: `Invalid filter: ${l.filter}` });
      liaisons.push({ id: prochainId++, event: l.event ?? "*", schema: l.schema ?? "public", table: l.table, filter: l.filter, condition });
    }
    const diffusion = (config.broadcast ?? {}) as Record<string, unknown>;
    c.canaux.set(m.topic, {
      topic: m.topic,
      joinRef: m.join_ref,
      identite,
      liaisons,
      soi: diffusion.self === true,
      accuse: diffusion.ack === true,
    });
    repondre(c, m, "ok", {
      postgres_changes: liaisons.map((l) => ({
        id: l.id,
        event: l.event,
        schema: l.schema,
        table: l.table,
        ...(l.filter !== undefined ? { filter: l.filter } : {}),
      })),
    });
    if (liaisons.length) {
      envoyer(c, {
        join_ref: null,
        ref: null,
        topic: m.topic,
        event: "system",
        payload: {
          channel: m.topic.replace(/^realtime:/, ""),
          extension: "postgres_changes",
          message: "Subscribed to PostgreSQL",
          status: "ok",
        },
      });
    }
  }

  function recevoir(c: Connexion, m: Message) {
    if (m.topic === "phoenix" && m.event === "heartbeat") return repondre(c, m, "ok");
    const canal = c.canaux.get(m.topic);
    switch (m.event) {
      case "phx_join":
        return rejoindre(c, m);
      case "phx_leave":
        c.canaux.delete(m.topic);
        return repondre(c, m, "ok");
      case "access_token": {
        const jeton = m.payload.access_token;
        if (!canal || typeof jeton !== "string") return;
        const r = identiteDeJeton(jeton, s.reglages);
        if (r.ok) canal.identite = r.identite;
        else
          envoyer(c, {
            join_ref: canal.joinRef,
            ref: null,
            topic: m.topic,
            event: "system",
            payload: { extension: "system", message: r.message, status: "error" },
          });
        return;
      }
      case "broadcast":
        if (!canal) return;
        diffuser(m.topic, m.payload, c);
        if (canal.accuse) repondre(c, m, "ok");
        return;
      default:
        return repondre(c, m, "ok");
    }
  }

  const surMiseANiveau = (req: IncomingMessage, socket: Duplex, tete: Buffer) => {
    const url = new URL(req.url ?? "/", "http://127.0.0.1");
    if (url.pathname !== "/realtime/v1/websocket" && url.pathname !== "/realtime/v1/websocket/") {
      socket.destroy();
      return;
    }
    const cle = cleApi(req.headers, url);
    const verdict = verifierCle(cle, s.reglages);
    const identite = verdict.ok ? identiteDeJeton(cle!, s.reglages) : null;
    if (!identite?.ok) {
      socket.end("HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n");
      return;
    }
    wss.handleUpgrade(req, socket, tete, (ws) => {
      const c: Connexion = { ws, vsn: url.searchParams.get("vsn") ?? "1.0.0", identite: identite.identite, canaux: new Map() };
      connexions.add(c);
      ws.on("message", (donnees, binaire) => {
        try {
          const m = decoder(donnees as Buffer, binaire, c.vsn);
          if (m) recevoir(c, m);
        } catch {
          // A frame that cannot be read is ignored, as the hosted service does.
        }
      });
      ws.on("close", () => connexions.delete(c));
      ws.on("error", () => connexions.delete(c));
    });
  };
  serveur.on("upgrade", surMiseANiveau);

  async function distribuer(ch: Changement) {
    let rel: Relation | undefined = relation(s.cache, ch.schema_nom, ch.table_nom);
    if (!rel) {
      await s.rechargerCache();
      rel = relation(s.cache, ch.schema_nom, ch.table_nom);
      if (!rel) return;
    }
    const ligne = ch.ligne ? JSON.parse(ch.ligne) : null;
    const ancienne = ch.ancienne ? JSON.parse(ch.ancienne) : null;
    const examinee = ch.genre === "DELETE" ? ancienne : ligne;
    const regles = new Map<string, ReglesTable>();
    const donnees = {
      schema: ch.schema_nom,
      table: ch.table_nom,
      commit_timestamp: new Date(ch.horodatage).toISOString(),
      type: ch.genre,
      columns: rel.ordre.map((nom) => ({ name: nom, type: rel!.colonnes.get(nom)!.udt })),
      ...(ligne ? { record: ligne } : {}),
      ...(ancienne ? { old_record: ancienne } : {}),
      errors: null,
    };
    for (const c of connexions) {
      for (const canal of c.canaux.values()) {
        const ids: number[] = [];
        for (const l of canal.liaisons) {
          if (l.schema !== "*" && l.schema !== ch.schema_nom) continue;
          if (l.table && l.table !== "*" && l.table !== ch.table_nom) continue;
          if (l.event !== "*" && l.event.toUpperCase() !== ch.genre) continue;
          if (!regles.has(canal.identite.role)) regles.set(canal.identite.role, await reglesDe(s.base, rel, canal.identite.role));
          if (await visible(s.base, s.cache, rel, regles.get(canal.identite.role)!, canal.identite, examinee, l.condition)) ids.push(l.id);
        }
        if (ids.length)
          envoyer(c, { join_ref: null, ref: null, topic: canal.topic, event: "postgres_changes", payload: { ids, data: donnees } });
      }
    }
  }

  let file = Promise.resolve();
  const traiter = (id: string) => {
    file = file
      .then(async () => {
        const r = await s.base.requete<Changement>(
          "delete from realtime.changements where id = $1::bigint returning id::text, schema_nom, " +
            "table_nom, genre, ligne::text, ancienne::text, horodatage::text",
          [id],
        );
        if (r.rows[0]) await distribuer(r.rows[0]);
      })
      .catch((e) => {
        console.error(`Flux de changements : ${e instanceof Error ? e.message : String(e)}`);
      });
  };
  await s.base.requete("delete from realtime.changements");
  const arreterEcoute = await s.base.ecouter("vestrio_changements", traiter);

  return {
    async diffuserHttp(d) {
      const corps = (await lireJson(d)) as { messages?: { topic: string; event: string; payload: unknown }[] };
      for (const m of corps.messages ?? []) {
        diffuser(`realtime:${m.topic}`, { type: "broadcast", event: m.event, payload: m.payload }, null);
      }
      return json(202, {});
    },
    async fermer() {
      serveur.off("upgrade", surMiseANiveau);
      await arreterEcoute();
      for (const c of connexions) c.ws.terminate();
      wss.close();
      await file;
    },
  };
}
