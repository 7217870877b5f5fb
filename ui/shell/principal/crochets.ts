// The hooks of the main screen's notices: the user's notifications, the badge counts, the reminders.
import { useCallback, useEffect, useState } from "react";
import { appelRpc, base, invalider, mailsNonLus, useDonnees, useLignes, useNombre, valeurDe } from "../../donnees";
import { verifierRappels } from "./verifierRappels";
import type { NotificationLigne } from "../../donnees/lignes";

export function useNotifications(entrepriseId: string | null | undefined, userId: string | null | undefined) {
  const { lignes, charge, setLignes } = useLignes<NotificationLigne>("notifications", userId ? entrepriseId : null, {
    filtre: (q) => q.eq("user_id", userId),
    ordre: "created_at",
    desc: true,
    limite: 80,
    cle: `moi${userId ?? ""}`,
  });
  const marquer = useCallback(
    async (ids: string[]) => {
      if (ids.length === 0) return;
      setLignes((avant) => avant.map((n) => (ids.includes(n.id) ? { ...n, lue: true } : n)));
      try {
        valeurDe(await base.from("notifications").update({ lue: true }).in("id", ids).eq("user_id", userId));
        invalider("notifications");
      } catch {
        // the notifications read again as unread at the next load
      }
    },
    [setLignes, userId],
  );
  return { lignes, charge, nonLues: lignes.filter((n) => !n.lue).length, marquer };
}

export const INTERVALLE_MAILS_MS = 120_000;

/** Today's local midnight as an ISO instant. */
export function minuitLocal(maintenant: Date = new Date()): string {
  return new Date(maintenant.getFullYear(), maintenant.getMonth(), maintenant.getDate()).toISOString();
}

function useMailsNonLus(slug: string | null | undefined): number {
  const [n, setN] = useState(0);
  useEffect(() => {
    if (!slug) return;
    let actif = true;
    const compter = () =>
      mailsNonLus(slug).then(
        (x) => actif && setN(x),
        () => {},
      );
    void compter();
    const minuteur = setInterval(compter, INTERVALLE_MAILS_MS);
    return () => {
      actif = false;
      clearInterval(minuteur);
    };
  }, [slug]);
  return n;
}

const TABLES_CHAT = ["chat_messages", "chat_lus"];

export function useBadges(entrepriseId: string | null | undefined, slug: string | null | undefined, userId: string | null | undefined) {
  const [minuit] = useState(minuitLocal);
  const ventesJour = useNombre("ventes", entrepriseId, { filtre: (q) => q.gte("date", minuit), cle: minuit }).nombre;
  const facturesAttente = useNombre("factures", entrepriseId, {
    filtre: (q) => q.eq("type", "facture").in("statut", ["envoyee", "en_retard"]),
  }).nombre;
  const miennes = useNombre("taches", entrepriseId, {
    filtre: (q) => q.neq("statut", "fait").eq("assigne", userId),
    cle: `a:${userId}`,
  }).nombre;
  const libres = useNombre("taches", entrepriseId, { filtre: (q) => q.neq("statut", "fait").is("assigne", null), cle: "libres" }).nombre;
  const chat = useDonnees<number>(
    `chat_non_lus:${entrepriseId}`,
    TABLES_CHAT,
    entrepriseId,
    async () => {
      const data = await appelRpc("chat_non_lus", { e: entrepriseId });
      return typeof data === "number" ? data : 0;
    },
    0,
  ).valeur;
  const mails = useMailsNonLus(slug);
  return { ventesJour, facturesAttente, mails, taches: miennes + libres, chat };
}

export const PREMIER_RAPPEL_MS = 4000;
export const INTERVALLE_RAPPELS_MS = 120_000;

export function useRappelsBureau(entrepriseId: string | null | undefined, nom: string, userId: string | null | undefined): void {
  useEffect(() => {
    if (!entrepriseId || !userId) return;
    const passe = () => void verifierRappels(entrepriseId, nom, userId).catch(() => {});
    let intervalle: ReturnType<typeof setInterval> | undefined;
    const premier = setTimeout(() => {
      passe();
      intervalle = setInterval(passe, INTERVALLE_RAPPELS_MS);
    }, PREMIER_RAPPEL_MS);
    return () => {
      clearTimeout(premier);
      clearInterval(intervalle);
    };
  }, [entrepriseId, nom, userId]);
}
