// Where a member's layout lives: on this computer at once, then in the hosted table, which replaces
// it once per visit when it arrives and no save is waiting. Every change is written locally at once
// and to the service 600 ms later; leaving the page sends a waiting save at once.
import { useCallback, useEffect, useRef, useState } from "react";
import { base, valeurDe, valeurOu } from "../../donnees";
import { toast } from "../../kit";
import { ecrireStockage, lireStockage } from "../../plateforme/stockageLocal";
import { cleLocale, dispositionParDefaut, nettoyerDisposition, type Bloc } from "./disposition";

export const DELAI_SAUVEGARDE_MS = 600;
export const ECHEC_SAUVEGARDE = "Ton tableau est gardé sur cet ordinateur, pas encore sur ton compte.";

function lireLocale(entrepriseId: string): Bloc[] {
  try {
    return nettoyerDisposition(JSON.parse(lireStockage(cleLocale(entrepriseId)) ?? "null")) ?? dispositionParDefaut();
  } catch {
    return dispositionParDefaut();
  }
}

export function useDisposition(entrepriseId: string, userId: string | undefined): [Bloc[], (d: Bloc[]) => void] {
  const [disposition, setDisposition] = useState<Bloc[]>(() => lireLocale(entrepriseId));
  const attente = useRef<{ minuterie: ReturnType<typeof setTimeout>; envoyer: () => void } | null>(null);
  const echecAnnonce = useRef(false);

  useEffect(() => {
    if (!userId) return;
    let actif = true;
    base
      .from("tableaux_de_bord")
      .select("blocs, updated_at")
      .eq("entreprise_id", entrepriseId)
      .eq("user_id", userId)
      .order("updated_at", { ascending: false })
      .limit(1)
      .then(
        (reponse) => {
          const data = valeurOu(reponse, null);
          if (!actif || attente.current || !data?.[0]) return;
          const blocs = nettoyerDisposition(data[0].blocs);
          if (!blocs) return;
          setDisposition(blocs);
          ecrireStockage(cleLocale(entrepriseId), JSON.stringify(blocs));
        },
        () => {},
      );
    return () => {
      actif = false;
    };
  }, [entrepriseId, userId]);

  useEffect(
    () => () => {
      const a = attente.current;
      if (!a) return;
      clearTimeout(a.minuterie);
      attente.current = null;
      a.envoyer();
    },
    [],
  );

  const changer = useCallback(
    (d: Bloc[]) => {
      setDisposition(d);
      ecrireStockage(cleLocale(entrepriseId), JSON.stringify(d));
      if (!userId) return;
      if (attente.current) clearTimeout(attente.current.minuterie);
      const envoyer = () => {
        void base
          .from("tableaux_de_bord")
          .upsert(
            { entreprise_id: entrepriseId, user_id: userId, blocs: d, updated_at: new Date().toISOString() },
            { onConflict: "entreprise_id,user_id" },
          )
          .then(valeurDe)
          .then(undefined, () => {
            if (echecAnnonce.current) return;
            echecAnnonce.current = true;
            toast(ECHEC_SAUVEGARDE);
          });
      };
      attente.current = {
        envoyer,
        minuterie: setTimeout(() => {
          attente.current = null;
          envoyer();
        }, DELAI_SAUVEGARDE_MS),
      };
    },
    [entrepriseId, userId],
  );

  return [disposition, changer];
}
