// The generic cached hook: a value loaded once per key, shared between views and kept live.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { cacheRequetes, elaguerCache, entreeCache, lancerRequete, type EcouteurVue } from "./cache";
import { ANTIREBOND_EVENEMENT_MS, EVENEMENT_TABLE, FRAICHEUR_MS } from "./constantes";
import { abonnerTable, cleAbonnement } from "./direct";
import { memeValeur } from "./memeValeur";

export interface Donnees<T> {
  valeur: T;
  charge: boolean;
  recharger: () => Promise<void>;
  setValeur: (v: T | ((courante: T) => T)) => void;
}

interface EtatVue<T> {
  cle: string;
  valeur: T;
  charge: boolean;
}

function enCache<T>(cle: string): { valeur: T } | undefined {
  const entree = cacheRequetes.get(cle);
  return entree?.aDonnees ? { valeur: entree.donnees as T } : undefined;
}

export function useDonnees<T>(
  cle: string,
  tables: string[],
  entrepriseId: string | null | undefined,
  charger: () => Promise<T>,
  initial: T,
): Donnees<T> {
  const [etat, setEtat] = useState<EtatVue<T>>(() => {
    const connu = entrepriseId ? enCache<T>(cle) : undefined;
    return connu ? { cle, valeur: connu.valeur, charge: true } : { cle, valeur: initial, charge: false };
  });
  let vue = etat;
  if (etat.cle !== cle) {
    const connu = entrepriseId ? enCache<T>(cle) : undefined;
    vue = connu ? { cle, valeur: connu.valeur, charge: true } : { cle, valeur: etat.valeur, charge: false };
    setEtat(vue);
  }

  const chargerRef = useRef(charger);
  const cleRef = useRef(cle);
  useEffect(() => {
    chargerRef.current = charger;
    cleRef.current = cle;
  });

  const listeTables = tables.join(",");
  const ecoute = useMemo(
    () => (entrepriseId && listeTables ? listeTables.split(",").map((t) => cleAbonnement(t, entrepriseId)) : []),
    [listeTables, entrepriseId],
  );

  useEffect(() => {
    if (!entrepriseId) return;
    cleRef.current = cle;
    const ecouteur: EcouteurVue = (cleResultat, resultat) => {
      if (cleResultat !== cleRef.current) return;
      setEtat((avant) => {
        if (!resultat || memeValeur(avant.valeur, resultat.valeur)) {
          return avant.charge && avant.cle === cleResultat ? avant : { ...avant, cle: cleResultat, charge: true };
        }
        return { cle: cleResultat, valeur: resultat.valeur as T, charge: true };
      });
    };
    const lancer = (depuis: number) => {
      entreeCache(cle, ecoute).vues.add(ecouteur);
      return lancerRequete(cle, ecoute, () => chargerRef.current(), depuis);
    };
    const entree = entreeCache(cle, ecoute);
    entree.vues.add(ecouteur);
    if (entree.aDonnees) ecouteur(cle, { valeur: entree.donnees });
    if (!entree.aDonnees || Date.now() - entree.quand > FRAICHEUR_MS) void lancer(0);

    const finAbonnements = listeTables
      .split(",")
      .filter(Boolean)
      .map((table) => abonnerTable(table, entrepriseId, (quand) => void lancer(quand)));

    let minuteur: ReturnType<typeof setTimeout> | undefined;
    const surTable = (evenement: Event) => {
      const table = (evenement as CustomEvent<unknown>).detail;
      if (typeof table !== "string" || !listeTables.split(",").includes(table)) return;
      const quand = Date.now();
      clearTimeout(minuteur);
      minuteur = setTimeout(() => void lancer(quand), ANTIREBOND_EVENEMENT_MS);
    };
    window.addEventListener(EVENEMENT_TABLE, surTable);

    return () => {
      entree.vues.delete(ecouteur);
      cacheRequetes.get(cle)?.vues.delete(ecouteur);
      for (const fin of finAbonnements) fin();
      clearTimeout(minuteur);
      window.removeEventListener(EVENEMENT_TABLE, surTable);
      elaguerCache();
    };
  }, [cle, entrepriseId, listeTables, ecoute]);

  const recharger = useCallback(() => {
    if (!entrepriseId) return Promise.resolve();
    return lancerRequete(cleRef.current, ecoute, () => chargerRef.current(), Date.now());
  }, [entrepriseId, ecoute]);

  const setValeur = useCallback((v: T | ((courante: T) => T)) => {
    setEtat((avant) => {
      const valeur = typeof v === "function" ? (v as (courante: T) => T)(avant.valeur) : v;
      const entree = cacheRequetes.get(avant.cle);
      if (entree?.aDonnees) entree.donnees = valeur;
      // a read already on its way left before this value: it must not put the old one back
      if (entree?.vol) entree.vol.perime = true;
      return { ...avant, valeur };
    });
  }, []);

  if (!entrepriseId) return { valeur: initial, charge: false, recharger, setValeur };
  return { valeur: vue.valeur, charge: vue.charge, recharger, setValeur };
}
