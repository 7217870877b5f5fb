// The icon vocabulary of the interface, drawn from the lucide icon set.
import {
  ArrowLeftRight, Bell, CalendarDays, ChartColumn, Check, ChevronDown, ChevronLeft, ChevronRight, Clock, Copy,
  Download, Euro, Eye, FileText, Folder, Gift, Grid2x2, Handshake, Heart, House, Image, Images, Inbox, Landmark,
  LayoutGrid, Link, LogOut, Mail, MapPin, MessageCircle, Minus, Package, Pencil, Plus, Printer, Scissors, Receipt, Search, Send, Settings, ShoppingBag,
  ShoppingCart, Signature, Sparkles, SquareCheckBig, Store, Tag, Timer, Trash2, User, Users, Wallet, X,
  type LucideIcon,
} from "lucide-react";

export const ICONES = {
  accueil: House,
  planning: CalendarDays,
  taches: SquareCheckBig,
  creer: Sparkles,
  posts: Images,
  skills: FileText,
  stats: ChartColumn,
  compta: Receipt,
  contacts: Users,
  equipe: User,
  reglages: Settings,
  plus: Plus,
  fermer: X,
  gauche: ChevronLeft,
  droite: ChevronRight,
  bas: ChevronDown,
  image: Image,
  dossier: Folder,
  telecharger: Download,
  poubelle: Trash2,
  crayon: Pencil,
  copier: Copy,
  horloge: Clock,
  check: Check,
  magasin: Store,
  recherche: Search,
  echange: ArrowLeftRight,
  sortie: LogOut,
  euro: Euro,
  mail: Mail,
  bulle: MessageCircle,
  page: FileText,
  sac: ShoppingBag,
  etiquette: Tag,
  banque: Landmark,
  appli: LayoutGrid,
  envoyer: Send,
  oeil: Eye,
  lien: Link,
  epingle: MapPin,
  grille: Grid2x2,
  coeur: Heart,
  cloche: Bell,
  cadeau: Gift,
  affaires: Handshake,
  boite: Inbox,
  portefeuille: Wallet,
  chariot: ShoppingCart,
  minuteur: Timer,
  signature: Signature,
  ciseaux: Scissors,
  paquet: Package,
  moins: Minus,
  imprimer: Printer,
} satisfies Record<string, LucideIcon>;

export type NomIcone = keyof typeof ICONES;

export interface ProprietesIcone {
  nom: NomIcone | string;
  taille?: number;
  epaisseur?: number;
  className?: string;
}

export function Icone({ nom, taille = 18, epaisseur = 1.8, className }: ProprietesIcone) {
  const Glyphe = (ICONES as Record<string, LucideIcon>)[nom];
  if (!Glyphe) return null;
  return <Glyphe size={taille} strokeWidth={epaisseur} aria-hidden="true" className={className} />;
}
