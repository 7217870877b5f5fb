// One engine conversation of the creation page for the firm's brand: the messages sent, the engine's
// steps and texts read from its stream, its session (so that follow-ups continue it), the images made
// since the request, and the delivery taken when a run ends.
import { useCallback, useEffect, useRef, useState } from "react";
import { commandesNatives, texteErreur, type LigneMoteur, type Livraison } from "../../donnees";
import { toast, useEvenementNatif } from "../../kit";
import type { Demande } from "../../posts/demandes";
import { derniereLivraison, noterRun, oublierRun, runEnCours } from "../../posts/runs";
import { lireErreur, lireLigne, type Bulle } from "./flux";

export const RELAIS_OCCUPE = "Vestrio écrit déjà un post demandé depuis le téléphone : attends la fin (quelques minutes).";
export const PERIODE_APERCU_MS = 2500;
const AVANCE_DEBUT_S = 2;

function lignesDe(charge: unknown): LigneMoteur | null {
  if (!charge || typeof charge !== "object") return null;
  const { run, ligne } = charge as Partial<LigneMoteur>;
  return typeof run === "string" && typeof ligne === "string" ? { run, ligne } : null;
}

type Evenement = { nom: "evt" | "err" | "fin"; ligne: LigneMoteur };

export interface Generation {
  bulles: Bulle[];
  session: string | null;
  run: string | null;
  /** A request is on its way to the engine or running. */
  occupe: boolean;
  apercu: string[];
  livraison: Livraison | null;
  briefEnvoye: Demande | null;
  version: number;
  /** A fresh request: a new brief when a conversation was held, then a message without session. */
  generer: (message: string, entree: Bulle, demande: Demande) => Promise<void>;
  /** A follow-up in the same engine session. */
  relancer: (message: string, entree: Bulle) => Promise<void>;
  nouveauBrief: () => void;
  arreter: () => void;
}

export function useGeneration(marque: string): Generation {
  const [bulles, setBulles] = useState<Bulle[]>([]);
  const [session, setSession] = useState<string | null>(null);
  const [run, setRun] = useState<string | null>(null);
  const [lancement, setLancement] = useState(false);
  const [apercu, setApercu] = useState<string[]>([]);
  const [livraison, setLivraison] = useState<Livraison | null>(null);
  const [briefEnvoye, setBriefEnvoye] = useState<Demande | null>(null);
  const [version, setVersion] = useState(0);
  const runRef = useRef<string | null>(null);
  const sessionRef = useRef<string | null>(null);
  const debutRef = useRef(0);
  const lancementRef = useRef(false);
  const conversation = useRef(false);
  // Events that came while `lancer` had not named its run yet: replayed when it does.
  const enAttente = useRef<Evenement[] | null>(null);
  const monte = useRef(true);

  // A page that goes away (a firm change) no longer holds the engine: its run is forgotten, so the
  // phone relay is not kept waiting for an end nobody listens to.
  useEffect(() => {
    monte.current = true;
    return () => {
      monte.current = false;
      oublierRun(runRef.current);
    };
  }, []);

  const rafraichirApercu = useCallback(async () => {
    if (!debutRef.current || !marque) return;
    try {
      setApercu(await commandesNatives.imagesRecentes(marque, debutRef.current));
      setVersion(Date.now());
    } catch {
      // the previous previews stay
    }
  }, [marque]);

  const traiter = useCallback(
    (e: Evenement) => {
      if (e.nom === "evt") {
        const lu = lireLigne(e.ligne.ligne);
        if (lu.session) {
          sessionRef.current = lu.session;
          setSession(lu.session);
        }
        if (lu.bulles.length) setBulles((b) => [...b, ...lu.bulles]);
      } else if (e.nom === "err") {
        const bulle = lireErreur(e.ligne.ligne);
        if (bulle) setBulles((b) => [...b, bulle]);
      } else {
        oublierRun(e.ligne.run);
        runRef.current = null;
        setRun(null);
        const debut = debutRef.current;
        void rafraichirApercu()
          .then(() => derniereLivraison(marque, debut, []))
          .then(
            (l) => {
              if (l) setLivraison(l);
            },
            () => undefined,
          );
      }
    },
    [marque, rafraichirApercu],
  );

  const recevoir = (nom: Evenement["nom"]) => (charge: unknown) => {
    const ligne = lignesDe(charge);
    if (!ligne) return;
    if (ligne.run === runRef.current) traiter({ nom, ligne });
    else if (enAttente.current && runRef.current === null) enAttente.current.push({ nom, ligne });
  };
  useEvenementNatif("claude-evt", recevoir("evt"));
  useEvenementNatif("claude-err", recevoir("err"));
  useEvenementNatif("claude-fin", recevoir("fin"));

  useEffect(() => {
    if (!run) return;
    const minuteur = setInterval(() => void rafraichirApercu(), PERIODE_APERCU_MS);
    return () => clearInterval(minuteur);
  }, [run, rafraichirApercu]);

  const nouveauBrief = useCallback(() => {
    setBriefEnvoye(null);
    setBulles([]);
    conversation.current = false;
    sessionRef.current = null;
    setSession(null);
    setApercu([]);
    setLivraison(null);
    debutRef.current = 0;
  }, []);

  // Sends a message to the engine, with the conversation's session or without; one run at a time.
  const envoyer = useCallback(
    async (message: string, entree: Bulle, avecSession: boolean) => {
      if (runRef.current || lancementRef.current) return;
      if (runEnCours("relais")) {
        toast(RELAIS_OCCUPE);
        return;
      }
      lancementRef.current = true;
      setLancement(true);
      try {
        if (!debutRef.current) debutRef.current = (await commandesNatives.maintenant()) - AVANCE_DEBUT_S;
        conversation.current = true;
        setBulles((b) => [...b, entree]);
        setLivraison(null);
        enAttente.current = [];
        const id = await commandesNatives.lancer(marque, message, avecSession ? sessionRef.current : null);
        if (!monte.current) return;
        noterRun(id, "creer");
        runRef.current = id;
        setRun(id);
        const recus = enAttente.current;
        enAttente.current = null;
        for (const e of recus) if (e.ligne.run === id && runRef.current === id) traiter(e);
      } catch (e) {
        enAttente.current = null;
        setBulles((b) => [...b, { type: "erreur", texte: texteErreur(e) }]);
      } finally {
        lancementRef.current = false;
        setLancement(false);
      }
    },
    [marque, traiter],
  );

  const generer = useCallback(
    async (message: string, entree: Bulle, demande: Demande) => {
      if (runRef.current || lancementRef.current) return;
      if (conversation.current) nouveauBrief();
      setBriefEnvoye(demande);
      await envoyer(message, entree, false);
    },
    [envoyer, nouveauBrief],
  );

  const relancer = useCallback((message: string, entree: Bulle) => envoyer(message, entree, true), [envoyer]);

  const arreter = useCallback(() => {
    if (runRef.current) void commandesNatives.arreter(runRef.current).catch(() => undefined);
  }, []);

  return {
    bulles,
    session,
    run,
    occupe: lancement || run !== null,
    apercu,
    livraison,
    briefEnvoye,
    version,
    generer,
    relancer,
    nouveauBrief,
    arreter,
  };
}
