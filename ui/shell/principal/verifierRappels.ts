// One pass of the desktop reminders of an open firm: coming events, recent notifications, morning summary.
import { base, valeurDe, type ErreurService } from "../../donnees";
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

interface Extrait<T> {
  premieres: T[];
  total: number;
}

/** The morning summary reads what it shows: the first rows of each list, in a fixed order, and their counts. */
async function resumeDuMatin(entrepriseId: string, nom: string, userId: string, maintenant: Date): Promise<void> {
  const aujourdhui = jourIso(maintenant);
  const dans30 = jourIso(new Date(maintenant.getTime() + TRENTE_JOURS_MS));
  const extrait = async <T>(table: string, colonnes: string, filtre: (q: Requete) => Requete, n: number): Promise<Extrait<T>> => {
    const reponse = await filtre(base.from(table).select(colonnes, { count: "exact" }).eq("entreprise_id", entrepriseId))
      .order("id")
      .range(0, n - 1);
    return { premieres: (valeurDe(reponse) ?? []) as T[], total: reponse.count ?? 0 };
  };
  // the tasks due today or late, of the member or of nobody
  const taches = (q: Requete) => q.neq("statut", "fait").lte("echeance", aujourdhui).or(`assigne.is.null,assigne.eq.${userId}`);
  const etapes: (() => Promise<Resume | null>)[] = [
    async () => {
      const dues = await extrait<{ titre: string }>("taches", "titre", taches, 3);
      const retard = dues.total > 0 ? (await extrait("taches", "id", (q) => taches(q).lt("echeance", aujourdhui), 1)).total : 0;
      return resumeTaches(dues.premieres, dues.total, retard);
    },
    async () =>
      resumeStock(
        (
          await extrait<{ nom: string; stock: unknown; seuil_alerte: unknown }>(
            "produits_liste",
            "nom, stock, seuil_alerte",
            (q) => q.eq("stock_bas", true),
            4,
          )
        ).premieres,
      ),
    async () =>
      resumeDocuments(
        (
          await extrait<{ nom: string; expire_le: string }>(
            "documents",
            "nom, expire_le",
            (q) => q.not("expire_le", "is", null).lte("expire_le", dans30),
            3,
          )
        ).premieres,
      ),
    async () => {
      const f = await extrait<{ numero: string; client_nom: string | null }>(
        "factures",
        "numero, client_nom",
        (q) => q.eq("type", "facture").eq("statut", "envoyee").lt("echeance", aujourdhui),
        3,
      );
      return resumeFactures(f.premieres, f.total);
    },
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
