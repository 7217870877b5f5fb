// Starting and stopping a whole local service: the database, the platform objects, the
// application's migrations (and seeds when asked), then the server with every protocol.
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { ouvrirBase, type Base } from "./base/adaptateur.ts";
import { appliquerDossier, appliquerSocle } from "./base/migrations.ts";
import type { Reglages } from "./config.ts";
import { json } from "./http/echange.ts";
import { brancherRealtime } from "./realtime/serveur.ts";
import { traiterStockage } from "./stockage/routes.ts";
import { traiterFonctions } from "./fonctions/executeur.ts";
import { gardien, lancerServeur, type Protocoles, type ServeurLance } from "./serveur.ts";

export const DOSSIER_SERVICE = new URL("../", import.meta.url).pathname;

export interface ServiceLance extends ServeurLance {
  base: Base;
}

export async function preparerBase(reglages: Reglages, modele: Blob | null = null): Promise<Base> {
  const base = await ouvrirBase({ postgres: reglages.postgres, donnees: reglages.donnees, modele });
  try {
    await appliquerSocle(base);
    if (reglages.schema) await appliquerDossier(base, reglages.schema, "schema");
    if (reglages.graines) await appliquerDossier(base, reglages.graines, "graines");
  } catch (e) {
    await base.fermer().catch(() => {});
    throw e;
  }
  return base;
}

export async function demarrerService(reglages: Reglages, modele: Blob | null = null): Promise<ServiceLance> {
  const base = await preparerBase(reglages, modele);
  const protocoles: Protocoles = {};
  let serveur: ServeurLance;
  try {
    serveur = await lancerServeur({ reglages, base, protocoles });
  } catch (e) {
    await base.fermer().catch(() => {});
    throw e;
  }
  const realtime = await brancherRealtime(serveur.service, serveur.serveur);
  // Stored objects live beside the database in its data folder; without one, in a temporary folder.
  const temporaire = reglages.donnees ? null : await mkdtemp(join(tmpdir(), "vestrio-fichiers-"));
  protocoles["/storage/v1"] = traiterStockage(temporaire ?? join(reglages.donnees!, "vestrio_fichiers"));
  protocoles["/functions/v1"] = traiterFonctions(reglages.fonctions);
  protocoles["/realtime/v1"] = async (s, d) => {
    const g = gardien(s, d, true);
    if ("refus" in g) return g.refus;
    if (d.methode === "POST" && d.chemin === "/api/broadcast") return realtime.diffuserHttp(d);
    return json(404, { message: "Not found" });
  };
  return {
    ...serveur,
    base,
    async arreter() {
      await realtime.fermer();
      await serveur.arreter();
      await base.fermer();
      if (temporaire) await rm(temporaire, { recursive: true, force: true });
    },
  };
}
