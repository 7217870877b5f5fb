// The figures and texts of the posts list.
import type { Post } from "../../donnees/lignes";
import { RESEAUX_POST } from "../../posts/demandes";
import { statutDe } from "../../posts/statuts";

const TRENTE_JOURS_MS = 30 * 86_400_000;
const NOMS_RESEAUX = new Set(RESEAUX_POST.map((r) => r.nom.toLowerCase()));

export interface ChiffresListe {
  aValider: number;
  programmes: number;
  publies30: number;
  prochaine: Post | null;
}

export function chiffresListe(posts: readonly Post[], maintenant = Date.now()): ChiffresListe {
  const de = (id: string) => posts.filter((p) => statutDe(p.statut).id === id);
  const avenir = de("programme")
    .filter((p) => p.programme_le && new Date(p.programme_le).getTime() > maintenant)
    .sort((a, b) => new Date(a.programme_le!).getTime() - new Date(b.programme_le!).getTime());
  return {
    aValider: de("a_valider").length,
    programmes: de("programme").length,
    publies30: de("publie").filter((p) => p.publie_le && maintenant - new Date(p.publie_le).getTime() <= TRENTE_JOURS_MS).length,
    prochaine: avenir[0] ?? null,
  };
}

/** The caption's first line that says something (not empty, not just a network's name). */
export function apercuLegende(legende: string | null | undefined): string {
  const ligne = (legende ?? "")
    .split("\n")
    .map((l) => l.trim())
    .find(
      (l) =>
        l &&
        !NOMS_RESEAUX.has(
          l
            .replace(/[\s:*#_-]+/g, " ")
            .trim()
            .toLowerCase(),
        ),
    );
  return ligne ?? "Pas encore de texte";
}
