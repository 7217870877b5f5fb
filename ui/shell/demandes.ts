// The user's join requests: reading them live, and what this computer remembers of them.
import { useCallback, useEffect, useRef, useState } from "react";
import { base, valeurOu } from "../donnees";
import { ecrireObjet, lireObjet } from "../plateforme/stockageLocal";

export interface Demande {
  id: string;
  user_id: string;
  entreprise_id: string;
  entreprise_nom: string | null;
  statut: string;
  created_at: string;
  [champ: string]: unknown;
}

export const CLE_DEMANDES_NOMS = "vestrio-demandes-noms";
export const CLE_DEMANDES_VUES = "vestrio-demandes-vues";
export const ATTENTE_RELECTURE_MS = 4000;

export function retenirNomDemande(id: string, nom: string): void {
  ecrireObjet(CLE_DEMANDES_NOMS, { ...lireObjet<string>(CLE_DEMANDES_NOMS), [id]: nom });
}

export function marquerDemandeVue(id: string): void {
  ecrireObjet(CLE_DEMANDES_VUES, { ...lireObjet<number>(CLE_DEMANDES_VUES), [id]: Date.now() });
}

export function demandesVues(): Record<string, number> {
  return lireObjet<number>(CLE_DEMANDES_VUES);
}

export function nomDemande(d: Pick<Demande, "id" | "entreprise_nom">): string {
  return d.entreprise_nom || lireObjet<string>(CLE_DEMANDES_NOMS)[d.id] || "l'entreprise";
}

/** The user's 20 newest requests, kept current by the change feed and, while one waits, every 4 s. */
export function useMesDemandes(userId: string | null | undefined): { liste: Demande[]; lire: () => Promise<Demande[]> } {
  const [liste, setListe] = useState<Demande[]>([]);
  const actif = useRef(true);

  const lire = useCallback(async (): Promise<Demande[]> => {
    if (!userId) return [];
    const data = valeurOu(
      await base.from("demandes_adhesion").select("*").eq("user_id", userId).order("created_at", { ascending: false }).limit(20),
      null,
    );
    if (!data) return [];
    if (actif.current) setListe(data as Demande[]);
    return data as Demande[];
  }, [userId]);

  useEffect(() => {
    actif.current = true;
    if (!userId) return;
    void lire();
    const canal = base
      .channel(`mes-demandes-${userId}`)
      .on(
        "postgres_changes",
        { event: "*", schema: "public", table: "demandes_adhesion", filter: `user_id=eq.${userId}` },
        () => void lire(),
      )
      .subscribe();
    return () => {
      actif.current = false;
      void base.removeChannel(canal);
    };
  }, [userId, lire]);

  const enAttente = liste.some((d) => d.statut === "en_attente");
  useEffect(() => {
    if (!enAttente) return;
    const minuteur = setInterval(() => void lire(), ATTENTE_RELECTURE_MS);
    return () => clearInterval(minuteur);
  }, [enAttente, lire]);

  return { liste, lire };
}
