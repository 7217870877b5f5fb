// One pass of the desktop reminders of an open firm: coming events, recent notifications, morning summary.
import { base, valeurDe, type ErreurService } from "../../donnees";
import { lireToutes } from "../../donnees/pages";
import type { Requete } from "../../donnees/useLignes";
import { jourIso } from "../../kit";
import { notifierBureau, notifierNotification, type NotificationBureau } from "./bureau";
import {
  cleMatin,
  FENETRE_EVENEMENTS_MS,
  lireVus,
  noterVu,
  RECENT_MS,
  rappelsEvenements,
  resumeDocuments,
  resumeFactures,
  resumeStock,
  resumeTaches,
  TRENTE_JOURS_MS,
  type EvenementProche,
  type Resume,
} from "./rappels";

async function lire<T>(requete: PromiseLike<{ data: unknown; error: ErreurService | null }>): Promise<T[]> {
  return (valeurDe(await requete) ?? []) as T[];
}

async function resumeDuMatin(entrepriseId: string, nom: string, userId: string, maintenant: Date): Promise<void> {
  const aujourdhui = jourIso(maintenant);
  const dans30 = jourIso(new Date(maintenant.getTime() + TRENTE_JOURS_MS));
  // every row the summary counts, page after page in a fixed order
  const tout = <T>(table: string, colonnes: string, filtre: (q: Requete) => Requete) =>
    lireToutes<T>((depuis, jusqua) =>
      filtre(base.from(table).select(colonnes).eq("entreprise_id", entrepriseId)).order("id").range(depuis, jusqua),
    );
  const etapes: (() => Promise<Resume | null>)[] = [
    async () =>
      resumeTaches(
        await tout("taches", "titre, echeance, assigne", (q) => q.neq("statut", "fait").lte("echeance", aujourdhui)),
        userId,
        maintenant,
      ),
    async () =>
      resumeStock(
        await tout("produits", "nom, stock, seuil_alerte, type", (q) =>
          q.eq("type", "produit").not("stock", "is", null).not("seuil_alerte", "is", null),
        ),
      ),
    async () => resumeDocuments(await tout("documents", "nom, expire_le", (q) => q.not("expire_le", "is", null).lte("expire_le", dans30))),
    async () =>
      resumeFactures(
        await tout("factures", "numero, client_nom", (q) => q.eq("type", "facture").eq("statut", "envoyee").lt("echeance", aujourdhui)),
      ),
  ];
  for (const etape of etapes) {
    const resume = await etape();
    if (resume) await notifierBureau(`${nom} · ${resume.fin}`, resume.corps);
  }
}

export async function verifierRappels(entrepriseId: string, nom: string, userId: string, maintenant: Date = new Date()): Promise<void> {
  const t = maintenant.getTime();
  const evenements = await lire<EvenementProche>(
    base
      .from("evenements")
      .select("id, titre, type, debut, assigne, journee")
      .eq("entreprise_id", entrepriseId)
      .eq("journee", false)
      .gte("debut", maintenant.toISOString())
      .lte("debut", new Date(t + FENETRE_EVENEMENTS_MS).toISOString()),
  );
  for (const r of rappelsEvenements(evenements, userId, nom, t, lireVus())) {
    noterVu(r.cle, t);
    await notifierBureau(r.titre, r.corps);
  }
  const recentes = await lire<NotificationBureau>(
    base
      .from("notifications")
      .select("id, titre, corps, lue")
      .eq("entreprise_id", entrepriseId)
      .eq("user_id", userId)
      .eq("lue", false)
      .gte("created_at", new Date(t - RECENT_MS).toISOString())
      .limit(10),
  );
  recentes.forEach(notifierNotification);
  const matin = cleMatin(entrepriseId, maintenant);
  if (maintenant.getHours() >= 8 && !(matin in lireVus())) {
    noterVu(matin, t);
    await resumeDuMatin(entrepriseId, nom, userId, maintenant);
  }
}
