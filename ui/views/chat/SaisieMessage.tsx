// The composer: text with mentions, attachments uploaded as they are added, a linked record, and the
// reply being prepared.
import { forwardRef, useEffect, useImperativeHandle, useRef, useState, type ClipboardEvent, type KeyboardEvent } from "react";
import type { ChatMessage, LienChat, PieceChat } from "../../donnees/lignes";
import { Bouton, Icone, toast, useContexte } from "../../kit";
import { ecrireSession, lireSession } from "../../plateforme/stockageLocal";
import { ChoixLien } from "./ChoixLien";
import { deposerPiece } from "./ecritures";
import { apercusLocaux } from "./LigneMessage";
import { membresProposes, mentionEnCours, resumeMessage, tailleLisible, tropLourd } from "./regles";
import styles from "./chat.module.css";

const LIGNES_MAX = 8;
const FERMETURE_MENTIONS_MS = 120;
const cleBrouillon = (salonId: string) => `brenmoor-chat-brouillon-${salonId}`;
const message = (e: unknown) => (e instanceof Error ? e.message : String(e));

interface PieceEnCours {
  cle: string;
  nom: string;
  etat: "envoi" | "ok" | "echec";
  piece?: PieceChat;
}

export interface EnvoiSaisie {
  texte: string;
  pieces: PieceChat[];
  lien: LienChat | null;
}

export interface PoigneeSaisie {
  ajouterFichiers: (fichiers: File[]) => void;
}

export const SaisieMessage = forwardRef<
  PoigneeSaisie,
  {
    entrepriseId: string;
    salonId: string;
    nomSalon: string;
    reponse: ChatMessage | null;
    onAnnulerReponse: () => void;
    onEnvoyer: (envoi: EnvoiSaisie) => void;
  }
>(function SaisieMessage({ entrepriseId, salonId, nomSalon, reponse, onAnnulerReponse, onEnvoyer }, poignee) {
  const { membres, session } = useContexte();
  const userId = session?.user.id ?? "";
  const [texte, setTexte] = useState(() => lireSession(cleBrouillon(salonId)) ?? "");
  const [pieces, setPieces] = useState<PieceEnCours[]>([]);
  const [lien, setLien] = useState<LienChat | null>(null);
  const [choixLien, setChoixLien] = useState(false);
  const [mention, setMention] = useState<{ debut: number; requete: string } | null>(null);
  const [choix, setChoix] = useState(0);
  const zone = useRef<HTMLTextAreaElement>(null);
  const fichiers = useRef<HTMLInputElement>(null);
  const boutonLien = useRef<HTMLButtonElement>(null);

  useEffect(() => {
    zone.current?.focus();
  }, [salonId]);
  useEffect(() => {
    ecrireSession(cleBrouillon(salonId), texte);
  }, [salonId, texte]);
  useEffect(() => {
    const z = zone.current;
    if (!z) return;
    z.style.height = "auto";
    const ligne = parseFloat(getComputedStyle(z).lineHeight) || 20;
    z.style.height = `${Math.min(z.scrollHeight, ligne * LIGNES_MAX + 16)}px`;
  }, [texte]);

  const nommes = membres.filter((m) => m.profils?.nom).map((m) => ({ user_id: m.user_id, nom: m.profils!.nom }));
  const proposes = mention ? membresProposes(nommes, mention.requete, userId) : [];

  function ajouterFichiers(liste: File[]) {
    for (const fichier of liste) {
      if (tropLourd(fichier.size)) {
        toast(`${fichier.name} est trop lourd (50 Mo max).`);
        continue;
      }
      const cle = `${Date.now()}-${Math.random()}`;
      setPieces((p) => [...p, { cle, nom: fichier.name, etat: "envoi" }]);
      deposerPiece(entrepriseId, salonId, fichier).then(
        (piece) => {
          if (piece.type.startsWith("image/")) apercusLocaux.set(piece.chemin, URL.createObjectURL(fichier));
          setPieces((p) => p.map((x) => (x.cle === cle ? { ...x, etat: "ok", piece } : x)));
        },
        (e: unknown) => {
          toast(`${fichier.name} : ${message(e)}`);
          setPieces((p) => p.map((x) => (x.cle === cle ? { ...x, etat: "echec" } : x)));
        },
      );
    }
  }
  useImperativeHandle(poignee, () => ({ ajouterFichiers }));

  const envoyables = pieces.filter((p) => p.etat === "ok" && p.piece).map((p) => p.piece!);
  const peutEnvoyer = !pieces.some((p) => p.etat === "envoi") && (texte.trim() !== "" || envoyables.length > 0 || !!lien);

  function envoyer() {
    if (!peutEnvoyer) return;
    onEnvoyer({ texte: texte.trim(), pieces: envoyables, lien });
    setTexte("");
    setPieces([]);
    setLien(null);
    setMention(null);
  }

  function suivreMention(valeur: string, curseur: number) {
    const m = mentionEnCours(valeur.slice(0, curseur));
    setMention(m);
    setChoix(0);
  }

  function choisirMembre(nom: string) {
    const z = zone.current;
    if (!mention || !z) return;
    const curseur = z.selectionStart ?? texte.length;
    const suite = `${texte.slice(0, mention.debut)}@${nom} ${texte.slice(curseur)}`;
    setTexte(suite);
    setMention(null);
    const position = mention.debut + nom.length + 2;
    requestAnimationFrame(() => {
      z.focus();
      z.setSelectionRange(position, position);
    });
  }

  function insererArobase() {
    const z = zone.current;
    if (!z) return;
    const curseur = z.selectionStart ?? texte.length;
    const avant = texte.slice(0, curseur);
    const ajout = avant === "" || /\s$/.test(avant) ? "@" : " @";
    const suite = avant + ajout + texte.slice(curseur);
    setTexte(suite);
    const position = curseur + ajout.length;
    setMention({ debut: position - 1, requete: "" });
    requestAnimationFrame(() => {
      z.focus();
      z.setSelectionRange(position, position);
    });
  }

  const touche = (e: KeyboardEvent<HTMLTextAreaElement>) => {
    if (e.nativeEvent.isComposing) return;
    if (mention && proposes.length > 0) {
      if (e.key === "ArrowDown" || e.key === "ArrowUp") {
        e.preventDefault();
        const pas = e.key === "ArrowDown" ? 1 : -1;
        setChoix((c) => (c + pas + proposes.length) % proposes.length);
        return;
      }
      if (e.key === "Enter" || e.key === "Tab") {
        e.preventDefault();
        choisirMembre(proposes[choix % proposes.length].nom);
        return;
      }
    }
    if (e.key === "Escape") {
      if (mention) setMention(null);
      else if (reponse) onAnnulerReponse();
      return;
    }
    if (e.key === "Enter" && !e.shiftKey) {
      e.preventDefault();
      envoyer();
    }
  };

  const coller = (e: ClipboardEvent) => {
    const colles = [...e.clipboardData.files];
    if (colles.length === 0) return;
    e.preventDefault();
    ajouterFichiers(colles);
  };

  return (
    <div className={styles.saisie}>
      {reponse && (
        <div className={styles.bandeauReponse}>
          <span>
            Réponse à {membres.find((m) => m.user_id === reponse.auteur)?.profils?.nom || "Ancien membre"} · {resumeMessage(reponse)}
          </span>
          <button type="button" aria-label="Annuler la réponse" onClick={onAnnulerReponse}>
            <Icone nom="fermer" taille={14} />
          </button>
        </div>
      )}
      {(pieces.length > 0 || lien) && (
        <ul className={styles.joints}>
          {pieces.map((p) => (
            <li key={p.cle} className={p.etat === "echec" ? styles.jointEchec : undefined}>
              <span>{p.nom}</span>
              <span className="doux">{p.etat === "envoi" ? "envoi…" : p.etat === "echec" ? "échec" : tailleLisible(p.piece!.taille)}</span>
              <button type="button" aria-label={`Retirer ${p.nom}`} onClick={() => setPieces((l) => l.filter((x) => x.cle !== p.cle))}>
                <Icone nom="fermer" taille={12} />
              </button>
            </li>
          ))}
          {lien && (
            <li>
              <Icone nom="lien" taille={14} />
              <span>{lien.titre}</span>
              <button type="button" aria-label="Retirer le lien" onClick={() => setLien(null)}>
                <Icone nom="fermer" taille={12} />
              </button>
            </li>
          )}
        </ul>
      )}
      {mention && proposes.length > 0 && (
        <div className={styles.mentions} role="listbox" aria-label="Membres">
          <span className="doux">Membres</span>
          {proposes.map((m, i) => (
            <button
              key={m.user_id}
              type="button"
              role="option"
              aria-selected={i === choix % proposes.length}
              className={i === choix % proposes.length ? styles.mentionChoisie : undefined}
              onMouseDown={(e) => e.preventDefault()}
              onClick={() => choisirMembre(m.nom)}
            >
              {m.nom}
              {m.user_id === userId && <span className="doux"> toi</span>}
            </button>
          ))}
        </div>
      )}
      {choixLien && (
        <ChoixLien
          boutonLien={boutonLien}
          onChoisir={(l) => {
            setLien(l);
            setChoixLien(false);
          }}
          onFermer={() => setChoixLien(false)}
        />
      )}
      <div className={styles.saisieLigne}>
        <textarea
          ref={zone}
          rows={1}
          value={texte}
          placeholder={`Écrire dans # ${nomSalon}`}
          aria-label={`Écrire dans # ${nomSalon}`}
          onChange={(e) => {
            setTexte(e.target.value);
            suivreMention(e.target.value, e.target.selectionStart ?? e.target.value.length);
          }}
          onKeyDown={touche}
          onPaste={coller}
          onBlur={() => setTimeout(() => setMention(null), FERMETURE_MENTIONS_MS)}
        />
        <button
          type="button"
          className={styles.outil}
          title="Mentionner quelqu'un"
          aria-label="Mentionner quelqu'un"
          onMouseDown={(e) => e.preventDefault()}
          onClick={insererArobase}
        >
          @
        </button>
        <button
          type="button"
          className={styles.outil}
          title="Joindre des fichiers"
          aria-label="Joindre des fichiers"
          onClick={() => fichiers.current?.click()}
        >
          <Icone nom="dossier" taille={16} />
        </button>
        <button
          ref={boutonLien}
          type="button"
          className={styles.outil}
          title="Joindre une facture, un client ou une page"
          aria-label="Lier"
          onClick={() => setChoixLien((o) => !o)}
        >
          <Icone nom="lien" taille={16} />
        </button>
        <Bouton variante="principal" icone="envoyer" disabled={!peutEnvoyer} onClick={envoyer}>
          Envoyer
        </Bouton>
        <input
          ref={fichiers}
          type="file"
          multiple
          hidden
          data-testid="joindre-fichiers"
          onChange={(e) => {
            ajouterFichiers([...(e.target.files ?? [])]);
            e.target.value = "";
          }}
        />
      </div>
      <p className={styles.aide}>
        <strong>Entrée</strong> pour envoyer · <strong>Maj + Entrée</strong> pour aller à la ligne
      </p>
    </div>
  );
});
