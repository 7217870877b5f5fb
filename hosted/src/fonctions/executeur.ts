// Runs the edge functions in-process (see contrat.ts for what a function receives).
import { existsSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import type { Base } from "../base/adaptateur.ts";
import { enRole } from "../base/role.ts";
import { json, type Demande, type Reponse } from "../http/echange.ts";
import { IDENTITE_SERVICE, type Identite } from "../http/identite.ts";
import { gardien } from "../serveur.ts";
import type { Service } from "../service.ts";
import type { BaseFonction, GestionnaireFonction } from "./contrat.ts";

interface Module {
  default?: GestionnaireFonction;
  verifierJwt?: boolean;
}

const NOM = /^[A-Za-z0-9_-]+$/;
const ANONYME: Identite = { role: "anon", claims: { role: "anon" }, jeton: null };

function baseEnRole(base: Base, identite: Identite): BaseFonction {
  const fb: BaseFonction = {
    requete: async (sql, params = []) => (await enRole(base, identite, (q) => q.requete(sql, params))).rows as never,
    transaction: (corps) => enRole(base, identite, (q) => corps(async (sql, params = []) => (await q.requete(sql, params)).rows as never)),
  };
  return fb;
}

export function traiterFonctions(dossier: string | null) {
  const modules = new Map<string, Promise<Module | null>>();
  const charger = (nom: string): Promise<Module | null> => {
    let m = modules.get(nom);
    if (!m) {
      const chemin = [join(dossier ?? "", nom, "index.ts"), join(dossier ?? "", `${nom}.ts`)].find((c) => dossier && existsSync(c));
      m = chemin ? (import(pathToFileURL(chemin).href) as Promise<Module>) : Promise.resolve(null);
      modules.set(nom, m);
    }
    return m;
  };

  return async (s: Service, d: Demande): Promise<Reponse> => {
    const nom = d.chemin.split("/").filter(Boolean)[0] ?? "";
    const module = NOM.test(nom) ? await charger(nom) : null;
    if (!module?.default) return json(404, { code: "NOT_FOUND", message: "Requested function was not found" });
    let appelant: Identite | null = null;
    const g = gardien(s, d, true);
    if ("identite" in g) appelant = g.identite;
    else if (module.verifierJwt !== false) return { ...g.refus, entetes: { ...g.refus.entetes } };
    const corps = d.methode === "GET" || d.methode === "HEAD" ? undefined : await d.lireCorps();
    const entetes = new Headers();
    for (const [cle, valeur] of Object.entries(d.entetes)) {
      if (valeur !== undefined) entetes.set(cle, Array.isArray(valeur) ? valeur.join(", ") : valeur);
    }
    const requete = new Request(`${s.adresse}/functions/v1${d.chemin}${d.url.search}`, {
      method: d.methode,
      headers: entetes,
      body: corps,
    });
    try {
      const reponse = await module.default(requete, {
        appelant,
        base: baseEnRole(s.base, IDENTITE_SERVICE),
        baseAppelant: baseEnRole(s.base, appelant ?? ANONYME),
        url: s.adresse,
        cleAnon: s.reglages.clePublique,
        cleService: s.reglages.cleService,
        env: (n) => process.env[n],
      });
      const sortie: Record<string, string> = {};
      reponse.headers.forEach((v, k) => {
        sortie[k] = v;
      });
      return { statut: reponse.status, entetes: sortie, corps: Buffer.from(await reponse.arrayBuffer()) };
    } catch (e) {
      console.error(`Fonction ${nom} : ${e instanceof Error ? e.stack : String(e)}`);
      return json(500, { erreur: "Erreur interne de la fonction" });
    }
  };
}
