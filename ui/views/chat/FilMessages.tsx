// The thread of the open room with its composer: messages by day, the new-messages line, the read
// mark, scrolling, files dropped on it, and the messages being sent.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type DragEvent } from "react";
import { commandesNatives, useLignes } from "../../donnees";
import type { ChatMessage, ChatSalon } from "../../donnees/lignes";
import { Avatar, libelleJour, toast, useContexte } from "../../kit";
import { ecouterGlisserDeposer, nomDuChemin } from "../../plateforme/glisserDeposer";
import { envoyerMessage, marquerLu } from "./ecritures";
import { LigneMessage } from "./LigneMessage";
import { BAS_PX, elementsFil, fusionnerFil, marqueurNouveaux, MESSAGES_AFFICHES, nouvelId, type MessageAffiche } from "./regles";
import { SaisieMessage, type EnvoiSaisie, type PoigneeSaisie } from "./SaisieMessage";
import styles from "./chat.module.css";

const message = (e: unknown) => (e instanceof Error ? e.message : String(e));

/** A file dropped on the window from another program, read through the native side. */
async function fichierDuChemin(chemin: string): Promise<File> {
  const nom = nomDuChemin(chemin);
  const octets = await commandesNatives.lireFichier(chemin);
  const type = /\.pdf$/i.test(nom) ? "application/pdf" : octets.type;
  return new File([octets], nom, { type });
}

export function FilMessages({ salon, luLe, lusCharges }: { salon: ChatSalon; luLe: string | null; lusCharges: boolean }) {
  const { entreprise, session, membres, aller, creer } = useContexte();
  const entrepriseId = entreprise?.id ?? "";
  const userId = session?.user.id ?? "";
  const { lignes, charge } = useLignes<ChatMessage>("chat_messages", entrepriseId, {
    filtre: (q) => q.eq("salon_id", salon.id),
    ordre: "created_at",
    desc: true,
    limite: MESSAGES_AFFICHES,
    cle: salon.id,
  });
  const [enEnvoi, setEnEnvoi] = useState<MessageAffiche[]>([]);
  const [reponse, setReponse] = useState<ChatMessage | null>(null);
  const [marqueur, setMarqueur] = useState<{ decide: boolean; id: string | null }>({ decide: false, id: null });
  const [nouveaux, setNouveaux] = useState(0);
  const [survol, setSurvol] = useState(false);
  const fil = useMemo(() => fusionnerFil(lignes, enEnvoi), [lignes, enEnvoi]);
  const zone = useRef<HTMLDivElement>(null);
  const saisie = useRef<PoigneeSaisie>(null);
  const enBas = useRef(true);
  const premierAffichage = useRef(true);
  const vus = useRef(new Set<string>());

  // a sent message leaves the page's own list as soon as its row arrives
  useEffect(() => {
    const connus = new Set(lignes.map((m) => m.id));
    setEnEnvoi((l) => (l.some((m) => connus.has(m.id)) ? l.filter((m) => !connus.has(m.id)) : l));
  }, [lignes]);

  useEffect(() => {
    if (marqueur.decide || !charge || !lusCharges) return;
    setMarqueur({ decide: true, id: marqueurNouveaux(fil, userId, luLe) });
  }, [marqueur.decide, charge, lusCharges, fil, userId, luLe]);

  const dernier = [...fil].reverse().find((m) => !m.envoi)?.created_at ?? "";
  const dernierMarque = useRef<string | null>(null);
  useEffect(() => {
    if (!marqueur.decide || dernierMarque.current === dernier) return;
    dernierMarque.current = dernier;
    void marquerLu(salon.id, userId, entrepriseId, dernier || null);
  }, [marqueur.decide, dernier, salon.id, userId, entrepriseId]);

  const allerEnBas = useCallback((doux = false) => {
    const z = zone.current;
    if (z && doux) z.lastElementChild?.scrollIntoView({ block: "end", behavior: "smooth" });
    else if (z) z.scrollTop = z.scrollHeight;
    setNouveaux(0);
  }, []);

  useLayoutEffect(() => {
    const z = zone.current;
    if (!z || !marqueur.decide) return;
    const arrives = fil.filter((m) => !vus.current.has(m.id));
    for (const m of fil) vus.current.add(m.id);
    if (premierAffichage.current) {
      premierAffichage.current = false;
      const ligne = marqueur.id ? z.querySelector<HTMLElement>("[data-nouveaux]") : null;
      if (ligne) z.scrollTop = Math.max(0, ligne.offsetTop - BAS_PX);
      else z.scrollTop = z.scrollHeight;
      return;
    }
    if (arrives.length === 0) return;
    if (enBas.current || arrives.some((m) => m.envoi && m.auteur === userId)) allerEnBas();
    else setNouveaux((n) => n + arrives.filter((m) => m.auteur !== userId).length);
  }, [fil, marqueur, userId, allerEnBas]);

  const surDefilement = () => {
    const z = zone.current;
    if (!z) return;
    enBas.current = z.scrollHeight - z.scrollTop - z.clientHeight < BAS_PX;
    if (enBas.current) setNouveaux(0);
  };

  async function inserer(m: MessageAffiche) {
    try {
      await envoyerMessage(m);
    } catch (e) {
      setEnEnvoi((l) => l.map((x) => (x.id === m.id ? { ...x, envoi: "erreur" } : x)));
      toast(`Message non envoyé : ${message(e)}`);
    }
  }

  function envoyer({ texte, pieces, lien }: EnvoiSaisie) {
    const m: MessageAffiche = {
      id: nouvelId(),
      entreprise_id: entrepriseId,
      salon_id: salon.id,
      auteur: userId,
      texte,
      reponse_a: reponse?.id ?? null,
      pieces,
      lien,
      modifie_le: null,
      created_at: new Date().toISOString(),
      envoi: "en_cours",
    };
    setEnEnvoi((l) => [...l, m]);
    setReponse(null);
    void inserer(m);
  }

  function reessayer(m: MessageAffiche) {
    const repris = { ...m, envoi: "en_cours" as const, created_at: new Date().toISOString() };
    setEnEnvoi((l) => [...l.filter((x) => x.id !== m.id), repris]);
    void inserer(repris);
  }

  function allerA(id: string) {
    const cible = zone.current?.querySelector<HTMLElement>(`[data-message="${id}"]`);
    if (!cible) return toast("Ce message n'est plus là.");
    cible.scrollIntoView({ block: "center", behavior: "smooth" });
    cible.classList.add(styles.eclaire);
    setTimeout(() => cible.classList.remove(styles.eclaire), 1500);
  }

  function ouvrirLien(m: ChatMessage) {
    if (!m.lien) return;
    if (m.lien.page === "compta" && m.lien.id) creer("ouvrir-facture", { id: m.lien.id });
    else aller(m.lien.page, m.lien.param ?? null);
  }

  const ajouterChemins = useCallback(async (chemins: string[]) => {
    const fichiers: File[] = [];
    for (const c of chemins) {
      try {
        fichiers.push(await fichierDuChemin(c));
      } catch (e) {
        toast(`${nomDuChemin(c) || "Fichier"} : ${message(e)}`);
      }
    }
    saisie.current?.ajouterFichiers(fichiers);
  }, []);
  useEffect(
    () =>
      ecouterGlisserDeposer(({ type, chemins }) => {
        setSurvol(type === "entree" || type === "survol");
        if (type === "depot") void ajouterChemins(chemins);
      }),
    [ajouterChemins],
  );
  const deposer = (e: DragEvent) => {
    e.preventDefault();
    setSurvol(false);
    saisie.current?.ajouterFichiers([...e.dataTransfer.files]);
  };

  const parId = new Map(fil.map((m) => [m.id, m]));
  const elements = elementsFil(fil, marqueur.decide ? marqueur.id : null);
  const nomsMembres = membres
    .map((m) => m.profils?.nom)
    .filter(Boolean)
    .join(", ");
  const nMembres = membres.length;
  return (
    <section
      className={styles.fil}
      onDragOver={(e) => {
        e.preventDefault();
        setSurvol(true);
      }}
      onDragLeave={() => setSurvol(false)}
      onDrop={deposer}
    >
      <header className={styles.filTete}>
        <div>
          <h2># {salon.nom}</h2>
          {salon.description && <p className="doux">{salon.description}</p>}
        </div>
        <div className={styles.presents} title={nomsMembres}>
          {membres.slice(0, 3).map((m) => (
            <Avatar key={m.user_id} nom={m.profils?.nom} couleur={m.profils?.couleur} taille={24} />
          ))}
          <span className="doux">
            {nMembres} membre{nMembres > 1 ? "s" : ""}
          </span>
        </div>
      </header>
      <div ref={zone} className={styles.filCorps} onScroll={surDefilement} role="log" aria-label={`Messages de # ${salon.nom}`}>
        {!charge ? (
          <p className="doux">Chargement…</p>
        ) : fil.length === 0 ? (
          <div className={styles.bienvenue}>
            <strong>Bienvenue dans # {salon.nom}</strong>
            <span className="doux">C'est le début du salon. Écris le premier message.</span>
          </div>
        ) : (
          <>
            {lignes.length >= MESSAGES_AFFICHES && <p className="doux">Seuls les 500 derniers messages sont affichés.</p>}
            {elements.map((el) =>
              el.type === "jour" ? (
                <div key={el.cle} className={styles.jour}>
                  <span>{libelleJour(el.jour)}</span>
                </div>
              ) : el.type === "nouveaux" ? (
                <div key={el.cle} className={styles.nouveaux} data-nouveaux="">
                  <span>Nouveaux messages</span>
                </div>
              ) : (
                <LigneMessage
                  key={el.cle}
                  m={el.message}
                  suite={el.suite}
                  cite={el.message.reponse_a ? (parId.get(el.message.reponse_a) ?? null) : undefined}
                  onRepondre={setReponse}
                  onReessayer={reessayer}
                  onAllerA={allerA}
                  onLien={ouvrirLien}
                  onImageChargee={() => {
                    if (enBas.current) allerEnBas();
                  }}
                />
              ),
            )}
          </>
        )}
      </div>
      {nouveaux > 0 && (
        <button type="button" className={styles.versLeBas} onClick={() => allerEnBas(true)}>
          ↓ {nouveaux === 1 ? "Nouveau message" : `${nouveaux} nouveaux messages`}
        </button>
      )}
      {survol && (
        <div className={styles.voileDepot}>
          <strong>Dépose tes fichiers</strong>
          <span>Ils seront joints à ton message dans # {salon.nom}</span>
        </div>
      )}
      <SaisieMessage
        ref={saisie}
        entrepriseId={entrepriseId}
        salonId={salon.id}
        nomSalon={salon.nom}
        reponse={reponse}
        onAnnulerReponse={() => setReponse(null)}
        onEnvoyer={envoyer}
      />
    </section>
  );
}
